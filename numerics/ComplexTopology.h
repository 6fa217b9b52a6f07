// The topology picture of a complex sparse pattern: the layout of DrawTopology, with each entry's value
// judged by its magnitude. The pattern is read through a small view, so any complex sparse storage that
// offers rows of (column, value) slots can be drawn.
#pragma once

#include "Spatrix.h"

#include <complex>
#include <vector>

// A complex sparse matrix as the picture reads it: per stored row its slots; rows and columns in stored
// numbering, with the row permutation old -> new (empty: identity) for the entry numbering.
struct ComplexSparsePattern {
    struct Slot {
        int column;
        std::complex<double> value;
    };
    int nDimension = 0;
    std::vector<std::vector<Slot>> vInputRows;   // input matrix
    std::vector<std::vector<Slot>> vFactorRows;  // factors (empty: none)
    std::vector<int> vRowOldToNew;
    std::vector<int> vColumnPermutation;  // factor column -> entry numbering (empty: identity)
    int krow = -1;
};

// As DrawTopology, for a complex pattern; an entry of zero magnitude is drawn at half intensity. Returns 1.
int DrawTopologyComplex(SpatrixBitmap& target, double oy, bool bWhiteBackground, bool bShowFactors, bool bStoredOrder,
                        int iHighlightRow, const ComplexSparsePattern& matrix, double zoom, double ox);
