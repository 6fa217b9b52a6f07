// One contribution to a sparse matrix: the assembly creates many of them, one position possibly several
// times, and keeps them so that it can later change values in place through the slot written back here.
#pragma once

struct CSpatrixEntry {
    int row = 0;
    int column = 0;
    int slot = -1;  // the input slot holding this position, written by CSpatrix::SpatrixCreate
    double value = 0.0;

    CSpatrixEntry() = default;
    CSpatrixEntry(int r, int c, double v) : row(r), column(c), value(v) {}
};
