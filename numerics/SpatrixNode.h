// A row of the matrix as a graph node for the minimum-degree orderings. Nodes refer to each other by
// their index in the matrix's node array (the row in entry numbering).
#pragma once

#include <vector>

struct CSpatrixNode {
    std::vector<int> neighbours;  // adjacency; its length is the node's degree
    std::vector<int> listing;     // nodes whose neighbour list holds this one (sorted ordering only)
    int row = 0;                  // row index in entry numbering
};
