// The dense matrices and vectors.
#pragma once

#include "CCMatrix.h"
#include "CCVector.h"
#include "CMatrix.h"
#include "CVector.h"
