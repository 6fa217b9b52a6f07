/*
 * Picks a default rating and conductor sizes for a conduit from the table row whose bore, in the
 * column of the conduit type, lies nearest the given one. The type is matched by substring in any
 * case, and an unrecognised one uses the nominal bores. On failure the outputs stay unchanged.
 */
#include "MainWindow.h"

#include <cmath>

namespace {

struct Row {
    double bores[5];  // inches: nominal, SST, IMC, GRC, EMT
    double rating;
    const char* phase;
    const char* ground;
};

const Row kRows[] = {
    {{0.5, 0.62, 0.66, 0.63, 0.62}, 20, "#12", "#12"},   {{0.75, 0.82, 0.86, 0.84, 0.82}, 30, "#10", "#10"},
    {{1.0, 1.05, 1.1, 1.06, 1.05}, 80, "#4", "#8"},      {{1.25, 1.38, 1.45, 1.39, 1.38}, 125, "#2", "#8"},
    {{1.5, 1.61, 1.68, 1.62, 1.61}, 150, "#1", "#6"},    {{2.0, 2.07, 2.15, 2.08, 2.07}, 200, "3/0", "#6"},
    {{2.5, 2.5, 2.56, 2.49, 2.73}, 300, "250", "#4"},    {{3.0, 3.07, 3.18, 3.09, 3.36}, 400, "500", "#3"},
    {{3.5, 3.5, 3.67, 3.57, 3.83}, 500, "750", "#2"},    {{4.0, 4.03, 4.16, 4.05, 4.33}, 600, "1000", "#1"},
    {{5.0, 5.07, 5.07, 5.07, 5.07}, 800, "1250", "1/0"}, {{6.0, 6.1, 6.09, 6.09, 6.09}, 1000, "1500", "2/0"},
    {{8.0, 8.1, 8.09, 8.09, 8.09}, 1200, "2000", "3/0"},
};
// Phase sizes from this row on are bare numbers that get a suffix, so inserting rows above it must
// move this index.
constexpr int kFirstKcmilRow = 6;

}  // namespace

bool LookUpDefaultConductors(const CString& conduitType, double boreRadius, double& rating, CString& phaseSize,
                             CString& groundSize)
{
    CString type = conduitType;
    type.MakeUpper();
    int column = 0;
    if (type.Find("EMT") >= 0)
        column = 4;
    else if (type.Find("GRC") >= 0)
        column = 3;
    else if (type.Find("IMC") >= 0)
        column = 2;
    else if (type.Find("SST") >= 0)
        column = 1;

    // Radius in metres to diameter in inches: 0.0266 gives about 2.094, which for GRC picks the
    // 2.08 row, rated 200.
    const double d = boreRadius * 78.74015748031493;
    // A bore two inches or more from the column's entries finds no row; on a tie the earlier row
    // stays.
    double best = 2.0;
    int found = -1;
    for (int i = 0; i < static_cast<int>(sizeof kRows / sizeof kRows[0]); ++i) {
        const double dist = std::fabs(kRows[i].bores[column] - d);
        if (dist < best) {
            best = dist;
            found = i;
        }
    }
    if (found < 0) return false;
    rating = kRows[found].rating;
    phaseSize = kRows[found].phase;
    if (found >= kFirstKcmilRow) phaseSize += "KCM";
    groundSize = kRows[found].ground;
    return true;
}
