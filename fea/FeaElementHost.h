// The engine as its mesh elements see it: its settings, model and solution read-only, and the few operations
// through which a triangle or vertex changes the engine. The engine is the only host; the elements hold a
// pointer to this part of it, so everything they may change is listed here.
#pragma once

#include <array>
#include <vector>

class CConduitFEA;
class CFeaTriangle;
struct CSpatrixEntry;

class CFeaElementHost {
public:
    CFeaElementHost(const CFeaElementHost&) = delete;
    CFeaElementHost& operator=(const CFeaElementHost&) = delete;

    // The settings, model and solution (ConduitFEA.h).
    const CConduitFEA& Engine() const;

    // The solution value of a state: the solution of a free state, the given value of a constrained state
    // of the electric problem, 0 for any other (a constrained corner of the magnetic problem, -1).
    double SolutionAt(int state) const;

    // A system-matrix entry of an element (free states row and column): kept, at a fixed address, until
    // the engine clears its entries, and summed into the matrix when the engine sets it up.
    CSpatrixEntry* AddElementEntry(int row, int column, double value);
    // Replaces an element's share in the assembled system matrix at one of its entries.
    void ReplaceElementValue(const CSpatrixEntry& entry, double previous, double value);
    // A corner's |H| and |B| for the engine's largest of the solution.
    void NoteCornerField(double h, double b);
    // The pieces (entry x, y, exit x, y) of the integration path inside a triangle, in path order; while
    // path marking is on, the triangle is marked and listed once.
    void AddPathPieces(CFeaTriangle& triangle, const std::vector<std::array<double, 4>>& pieces);

private:
    friend class CConduitFEA;
    CFeaElementHost() = default;
    ~CFeaElementHost() = default;
    CConduitFEA& Self();
};
