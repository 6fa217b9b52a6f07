// Loads the data library the program ships, through the program's own loaders, and checks every record.
#include "LibraryFixture.h"
#include "SaturationCurve.h"
#include "ThreadCpuTime.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "numerics/Constants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test the shipped data as the program would load it: the files are copied into the
// fixture's root and read by the real loaders into the global libraries, which the tests then
// inspect. A test may rewrite files in the copy and load them again.
class ShippedDataLibrary : public LibraryFixture {
protected:
    ShippedDataLibrary()
    {
        // A copy, so that the start-up writes (backup, merge) never touch the source tree.
        fs::path from = fs::path(ORVA_SOURCE_DIR) / "data" / "DataLib";
        fs::path to = fs::path(root.path()) / "APPS" / "ZUR" / "DataLib";
        fs::create_directories(to);
        // Only the files directly in DataLib are copied; the iterator does not descend, so the
        // tools folder with the source tables stays behind. copy_file throws if the target already
        // exists, so the root has to start without these files.
        for (const auto& e : fs::directory_iterator(from))
            if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
        // Materials come first, because the conduit and conductor sizes checked below hold
        // pointers to materials.
        LoadMaterialLibrary();
        LoadConduitLibrary();
        LoadConductorLibrary();
    }
    // The conductor library is a global that outlives the fixture, so its types and substitutions
    // are emptied here rather than left to the next test.
    ~ShippedDataLibrary() override
    {
        g_cConductorLib.ClearTypes();
        g_cConductorLib.ClearSubstitutions();
    }
};

TEST_F(ShippedDataLibrary, StartsWithoutAMessage)
{
    // Each message becomes its own non-fatal failure, so one run shows the text of them all.
    for (const auto& m : boxes.messages) ADD_FAILURE() << m.text.str();
    // An empty library would let the loops over records in the later tests pass with nothing
    // checked.
    EXPECT_FALSE(g_cMaterialLib.m_vpMaterials.empty());
    EXPECT_FALSE(g_cConduitLib.m_vpTypes.empty());
    EXPECT_FALSE(g_cConductorLib.m_vpTypes.empty());
}

// One misspelt keyword in a shipped file, or a megabyte added to one of its lines: the start names the
// file, the line and the keyword in one message, reads on, and quotes no more than a line's start. The
// misspelt curve of the EMT steel once made mode 0 give 49.977 m instead of 111.834 m without a word.
TEST_F(ShippedDataLibrary, AnEditOfItsFilesIsNamedWithItsLine)
{
    auto lineOf = [](const std::string& text, size_t at) {
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    const std::string megabyte(1 << 20, 'x');
    struct Case {
        const char* file;
        const char* after;  // the edit is made in the first line holding from, after this text
        const char* from;
        std::string to;
        std::function<void(int line)> reload;
        std::function<std::string(int line)> finding;
        // Runs after the message is checked, to see what the reload kept or dropped; by default it
        // does nothing.
        std::function<void()> check = [] {};
    };
    // The newline that ends the #1 anchor keeps it from matching #10, #12 or #14. The substitution
    // case has an empty anchor, so its search begins at the top of the file; its edit adds a line
    // below the one it matches, hence line + 1 in its finding.
    const Case cases[] = {
        {"Materials.MLB", "MATERIAL STEEL_EMT", "SAT_PERM_PARAM", "SAT_PERM_PARM", [](int) { LoadMaterialLibrary(); },
         [](int line) {
             return FormatString("Material STEEL_EMT: line %d: SAT_PERM_PARM is no keyword of a material: not used",
                                 line)
                 .str();
         },
         [] {
             // The misspelling costs the steel its saturation curve only: the material itself
             // stays, and so does the other steel.
             ASSERT_NE(FindMaterial("STEEL_EMT"), nullptr);
             EXPECT_FALSE(FindMaterial("STEEL_EMT")->FollowsSaturationCurve());
             EXPECT_NE(FindMaterial("STEEL_RMC"), nullptr);
         }},
        {"Materials.MLB", "MATERIAL STEEL_RMC", "CONDUCTIVITY    6.8224458468e+06",
         "CONDUCTIVITY    6.8224458468e+06" + megabyte, [](int) { LoadMaterialLibrary(); },
         [](int line) {
             // A quoted value is cut to 80 characters and closed with \x85, the Windows-1252
             // ellipsis. The number itself takes 16, which leaves 64 of the added x's.
             return FormatString(
                        "Material STEEL_RMC: line %d: CONDUCTIVITY 6.8224458468e+06%s\x85 is no number: not "
                        "used",
                        line, std::string(80 - 16, 'x').c_str())
                 .str();
         }},
        {"EMT.conduit", "SIZE             2INCH(53)", "TOLERANCE", "TOLERANCE" + megabyte,
         [](int) { LoadConduitLibrary(); },
         [](int line) {
             // The same 80-character limit applied to a whole line: TOLERANCE takes 9, so 71 x's
             // follow. Unlike a misspelt material keyword, this drops the complete record, which
             // the check confirms.
             return FormatString(
                        "Conduit 2INCH(53): line %d, \"TOLERANCE%s\x85\", holds no keyword of a conduit "
                        "record: record left out",
                        line, std::string(80 - 9, 'x').c_str())
                 .str();
         },
         [] { EXPECT_EQ(FindConduitSize("EMT", "2INCH(53)"), nullptr); }},
        {"COPPER.conductor", "CONDUCTOR_SIZE_STRN #1\n", "DIAMETER", "DIAMETR",
         [](int) {
             // The types from the constructor's load are cleared before the files are read into
             // the same list again.
             g_cConductorLib.ClearTypes();
             g_cConductorLib.LoadTypes(g_cConductorLib.m_sConductorExt, g_cConductorLib.m_vpTypes);
         },
         [](int line) {
             // One misspelling gives two findings here, the unknown keyword and the diameter that
             // is then missing, and both must stand in the same message.
             return FormatString(
                        "COPPER.conductor: CONDUCTOR_SIZE_STRN #1: line %d: DIAMETR is no keyword of this "
                        "kind of size: not used\r\nCOPPER.conductor: CONDUCTOR_SIZE_STRN #1: no DIAMETER "
                        "above 0",
                        line)
                 .str();
         }},
        {"Conductor_Substitution.txt", "", "// The shipped library renames nothing.",
         "// The shipped library renames nothing.\nTYPES OLD NEW", [](int) { g_cConductorLib.ReadSubstitutionFile(); },
         [](int line) { return FormatString("Line %d: TYPES is no keyword: line not used", line + 1).str(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.from);
        std::string text = ReadData(c.file);
        // The inner search finds the anchor and the outer one the first match from there on. If
        // the anchor is absent, the outer search starts at npos and fails too, so the assertion
        // below catches both.
        const size_t at = text.find(c.from, text.find(c.after));
        ASSERT_NE(at, std::string::npos);
        const std::string original = text;
        text.replace(at, std::strlen(c.from), c.to);
        WriteData(c.file, text);
        // Cleared right before the reload, so that the count of one covers this reload alone.
        boxes.Clear();
        // The edit starts at this offset, so the newlines before it, and with them the line
        // number, are the same as in the unedited text.
        const double seconds = ThreadCpuSeconds([&] { c.reload(lineOf(text, at)); });
        ASSERT_EQ(boxes.messages.size(), 1u);
        const std::string shown = boxes.messages[0].text.str();
        // The finding must begin after a blank line and end at a line break, so extra text on
        // either side of it, such as a longer quote, fails the match.
        EXPECT_NE(shown.find("\r\n\r\n" + c.finding(lineOf(text, at)) + "\r\n"), std::string::npos) << shown;
        // The edited line may hold over a million characters, yet the whole message must stay
        // under 1000. The time limit would expose a reader whose work grows with the square of the
        // line length, about 10^12 steps here.
        EXPECT_LT(shown.size(), 1000u);
        EXPECT_LT(seconds, 1.0);
        c.check();
        // Puts the shipped text back on disk, so that the next case starts with a single edit. The
        // libraries in memory keep what the edited file gave them.
        WriteData(c.file, original);
    }
}

TEST_F(ShippedDataLibrary, NamesTheProgramLooksUp)
{
    for (const char* name : {"COPPER_CON", "ALUMINUM_CON", "STEEL_CON", "PVC"})
        EXPECT_NE(FindMaterial(name), nullptr) << name;
    EXPECT_NE(FindConduitSize("EMT", "2INCH(53)"), nullptr);
    CConductorType* copper = g_cConductorLib.FindType("COPPER");
    ASSERT_NE(copper, nullptr);
    // Find returns a position, or a negative value when the text is absent, so 0 is a match at the
    // start.
    EXPECT_GE(copper->m_sName.Find("COP"), 0);  // drawn in copper colour
    for (const char* size :
         {"#14", "#12", "#10", "#8",     "#6",     "#4",     "#3",      "#2",      "#1",      "1/0",
          "2/0", "3/0", "4/0", "250KCM", "500KCM", "750KCM", "1000KCM", "1250KCM", "1500KCM", "2000KCM"})
        EXPECT_NE(copper->FindSize(size), nullptr) << size;
    ASSERT_NE(g_cConductorLib.FindType("ALUMINUM"), nullptr);
    // Compares only the number of sizes, not their names.
    EXPECT_EQ(g_cConductorLib.FindType("ALUMINUM")->m_vpSizes.size(), copper->m_vpSizes.size());
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(ShippedDataLibrary, EveryConduitSizeIsWhole)
{
    for (const CConduitType* t : g_cConduitLib.m_vpTypes) {
        EXPECT_GE(t->m_vpSizes.size(), 10u) << t->m_sName.str();
        for (const CConduitSize* s : t->m_vpSizes) {
            SCOPED_TRACE(t->m_sName.str() + " " + s->m_sSize.str());
            ASSERT_NE(s->m_pMaterial, nullptr);
            EXPECT_GT(s->m_pMaterial->m_dConductivity, 1e6);
            EXPECT_GT(s->m_dNominalDiameter, 0);
            // Diameters are in metres: a nominal 2 in is 0.0508, so the bore must exceed about
            // 0.0406.
            EXPECT_GT(s->m_dInnerDiameter, 0.8 * s->m_dNominalDiameter);
            EXPECT_GT(s->m_dOuterDiameter, s->m_dInnerDiameter);
            // The difference of the diameters is twice the wall, so this limits the wall to less
            // than 10 mm.
            EXPECT_LT(s->m_dOuterDiameter - s->m_dInnerDiameter, 0.02);
        }
    }
    for (const char* steel : {"STEEL_EMT", "STEEL_RMC"}) {
        const CMaterial* m = FindMaterial(steel);
        ASSERT_NE(m, nullptr) << steel;
        EXPECT_TRUE(m->IsSaturationCurveValid()) << steel;
    }
}

// The published (H, B) points of one curve of the source table, in rising H.
std::vector<std::pair<double, double>> PublishedCurve(const std::string& curve)
{
    // Read from the source tree, because the fixture's copy holds no tools folder. If the file
    // cannot be opened the result is empty, which the caller's size check catches.
    std::ifstream csv(std::string(ORVA_SOURCE_DIR) + "/data/DataLib/tools/sources/bh_curves_low_carbon_steels.csv");
    std::vector<std::pair<double, double>> points;
    std::string line;
    std::getline(csv, line);  // column names
    while (std::getline(csv, line)) {
        // Splits at each comma without regard to quotes, so a field that itself holds a comma
        // would shift the ones after it.
        std::stringstream fields(line);
        std::string id, folder, name, index, h, b;
        std::getline(fields, id, ',');
        std::getline(fields, folder, ',');
        std::getline(fields, name, ',');
        std::getline(fields, index, ',');
        std::getline(fields, h, ',');
        std::getline(fields, b, ',');
        // Points at zero field are dropped because the interpolation takes logarithms of H; atof
        // also gives 0 for text that is no number, so such rows go too.
        if (id == curve && std::atof(h.c_str()) > 0) points.emplace_back(std::atof(h.c_str()), std::atof(b.c_str()));
    }
    std::sort(points.begin(), points.end());
    return points;
}

// B of a published curve between its points, interpolated in log H and log B.
double PublishedB(const std::vector<std::pair<double, double>>& points, double h)
{
    // Needs points in rising H. Between (100, 1) and (10000, 4), h = 1000 gives t = 0.5 and B = 2,
    // where a straight line would give about 1.27.
    for (size_t i = 1; i < points.size(); i++)
        if (points[i - 1].first <= h && h <= points[i].first) {
            const auto [h0, b0] = points[i - 1];
            const auto [h1, b1] = points[i];
            const double t = std::log(h / h0) / std::log(h1 / h0);
            return std::exp(std::log(b0) + t * std::log(b1 / b0));
        }
    // Outside the published range there is no extrapolation; the caller asserts that the result is
    // finite.
    return NAN;
}

TEST_F(ShippedDataLibrary, ConduitSteelsFollowTheirPublishedCurves)
{
    // Over the fields of ground faults at the bore, 1 to 100 kA/m (500 A in 2 in EMT is 3 kA/m, 10 kA is
    // 61 kA/m), the fitted curve stays within 5 % in B of the handbook curve it was fitted to; from 300 A/m,
    // within about 20 %.
    const std::pair<const char*, const char*> steels[] = {{"STEEL_EMT", "cold_rolled_low_carbon_strip_steel_MH"},
                                                          {"STEEL_RMC", "hot_rolled_low_carbon_steel_MH"}};
    for (const auto& [material, curve] : steels) {
        SCOPED_TRACE(material);
        const CMaterial* m = FindMaterial(material);
        ASSERT_NE(m, nullptr);
        const auto points = PublishedCurve(curve);
        ASSERT_GT(points.size(), 20u);
        int compared = 0;
        for (const auto& [h, b] : points) {
            if (h < 300 || h > 6e4) continue;
            // A logarithm within 0.2 either way allows ratios from about 0.82 to 1.22.
            EXPECT_LT(std::fabs(std::log(CurveB(*m, h) / b)), 0.2) << h << " A/m";
            ++compared;
        }
        // Guards against a pass in which the field limits above skipped nearly all points.
        EXPECT_GT(compared, 10);
        // The two ends of the range are compared even if no published point lies there. The points
        // strictly between them are added below, and at those PublishedB gives back the published
        // B itself.
        std::vector<double> fields = {1e3, 1e5};
        for (const auto& [h, b] : points)
            if (h > 1e3 && h < 1e5) fields.push_back(h);
        EXPECT_GT(fields.size(), 10u);
        for (double h : fields) {
            const double b = PublishedB(points, h);
            ASSERT_TRUE(std::isfinite(b)) << h;
            EXPECT_NEAR(CurveB(*m, h) / b, 1, 0.05) << h << " A/m";
        }
    }
}

TEST_F(ShippedDataLibrary, InnerDiametersAgreeWithTheDefaultConductorTable)
{
    // Inner diameters (in) by trade size, as the main window's default-conductor table uses them.
    struct Row {
        // A 0 means that the table has no value for this type and size, and the loop below skips
        // it.
        const char* size;
        double imc, grc, emt;
    };
    const Row rows[] = {
        {"1/2INCH(16)", 0.66, 0.63, 0.62},   {"3/4INCH(21)", 0.86, 0.84, 0.82},   {"1INCH(27)", 1.1, 1.06, 1.05},
        {"1-1/4INCH(35)", 1.45, 1.39, 1.38}, {"1-1/2INCH(41)", 1.68, 1.62, 1.61}, {"2INCH(53)", 2.15, 2.08, 2.07},
        {"2-1/2INCH(63)", 2.56, 2.49, 2.73}, {"3INCH(78)", 3.18, 3.09, 3.36},     {"3-1/2INCH(91)", 3.67, 3.57, 3.83},
        {"4INCH(103)", 4.16, 4.05, 4.33},    {"5INCH(129)", 0, 5.07, 0},          {"6INCH(155)", 0, 6.09, 0}};
    for (const Row& r : rows) {
        const std::pair<const char*, double> cols[] = {{"IMC", r.imc}, {"GRC", r.grc}, {"EMT", r.emt}};
        for (const auto& [type, inches] : cols) {
            if (inches == 0) continue;
            const CConduitSize* s = FindConduitSize(type, r.size);
            ASSERT_NE(s, nullptr) << type << " " << r.size;
            // Converts metres to inches; the tolerance of 0.01 in matches the two decimals of the
            // table.
            EXPECT_NEAR(s->m_dInnerDiameter / 0.0254, inches, 0.01) << type << " " << r.size;
        }
    }
}

TEST_F(ShippedDataLibrary, EveryConductorSizePassesItsChecks)
{
    for (const CConductorType* t : g_cConductorLib.m_vpTypes) {
        for (CConductorSize* s : t->m_vpSizes) {
            SCOPED_TRACE(t->m_sName.str() + " " + s->m_sName.str());
            CString findings;
            EXPECT_TRUE(s->Validate(findings)) << findings.str();
            CString report;
            EXPECT_TRUE(s->CheckModel(&report)) << report.str();
            // The deviation is a global, so it is read here, before CheckModel runs for the next
            // size.
            EXPECT_GE(g_dMaxModelDeviation, 0);
            EXPECT_LT(g_dMaxModelDeviation, 15);
            ASSERT_NE(s->m_pMainMaterial, nullptr);
            double r = s->GetRadius();
            // 1 / (conductivity * Rdc) is the metal area that the DC resistance implies, here
            // divided by the area of the full circle. With conductivity 5.8e7, radius 0.005 m and
            // 2.745e-4 ohm/m the result is about 0.80.
            double packing = 1 / (kPi * r * r * s->m_pMainMaterial->m_dConductivity * s->m_dRdc);
            EXPECT_GE(packing, 0.2);
            EXPECT_LE(packing, 1.2);
            // AC resistance should not be below DC resistance; the factor leaves room for rounding
            // when the two are practically equal.
            EXPECT_GT(s->m_dRac, s->m_dRdc * 0.999999);
            EXPECT_GT(s->m_dWeight, 0);
        }
    }
}

// A plain TEST without the fixture, since it works on the source tree and needs no loaded library.
TEST(ShippedDataFiles, AreWhatTheirGeneratorBuildsFromTheSourceTables)
{
    // Without a python3 that runs, the test is skipped rather than failed.
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    std::string command = std::string("python3 \"") + ORVA_SOURCE_DIR + "/data/DataLib/tools/make_datalib.py\" --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "a shipped file differs from its rebuild: run " << command;
}

}  // namespace
