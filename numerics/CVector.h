// CVector: a real vector of nCount elements addressed directly.
#pragma once

#include "DenseStorage.h"

class CVector : public DenseVector<double> {
public:
    using DenseVector::DenseVector;
};
