// Legacy records, schedule lines, the transfer buffer and the estimates conductor sizes complete
// themselves with.
#include "LibraryFixture.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "numerics/Constants.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks how conductor sizes fill themselves from three-line text records, from pipe schedule
// lines and from a binary transfer buffer, and how they estimate what the input leaves out.
// LegacyRecords writes a text to the data folder, opens it and passes the file to a size, then
// compares the SI results with hand-converted numbers or with the size's own Compute methods.
// TransferBuffer builds on it and points the global buffer variables at its own memory, since
// writer and reader share those globals. Materials have to be loaded before a size is read,
// because main and core materials are looked up by name.
constexpr double kPerMile = 0.00062137119223733;
// One kcmil in square metres, the area of a circle of 1000 circular mils: pi/4 * (0.0254 mm)^2 *
// 1000 = 5.067e-7 m2. Multiply to get SI, divide to write an area into a record.
constexpr double kKcmil = 5.067074790974978e-7;
constexpr double kInch = 0.0254;

// The names and numbers are both relied on below: 8890 gives the expected tube weight, 2705 and
// 7800 the stranded weight, and the order of the conductivities decides which way a cladding
// changes the resistance. ALUMINIUM_ALLOY is there as a metal for which the ampacity estimate is
// expected to be 0.
const char* kMaterials =
    "MATERIAL COPPER_CON\n{\n\tCONDUCTIVITY 5.8e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n\tMASS_DENSITY 8890\n}\n"
    "MATERIAL STEEL_CON\n{\n\tCONDUCTIVITY 5e6\n\tPERMITTIVITY 1\n\tPERMEABILITY 300\n\tMASS_DENSITY 7800\n}\n"
    "MATERIAL ALUMINUM_CON\n{\n\tCONDUCTIVITY 3.5e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n\tMASS_DENSITY 2705\n}\n"
    "MATERIAL ALUMINIUM_ALLOY\n{\n\tCONDUCTIVITY 3e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n\tMASS_DENSITY 2700\n}\n";

// Sizes of the five kinds, read from text written to the data folder.
class LegacyRecords : public LibraryFixture {
protected:
    // Runs before each test body, so FindMaterial and the lookups made while reading already have
    // the four materials.
    void SetUp() override { LoadMaterials(kMaterials); }

    // The type's name matters, because it decides which materials a record gets: ACSR leads to
    // aluminium over steel. Each call makes a new type held by the fixture, so the returned
    // pointer stays good until the test ends, even when the vector grows.
    CConductorType* Type(const char* name)
    {
        auto* t = new CConductorType(&lib);
        t->m_sName = name;
        types.emplace_back(t);
        return t;
    }
    // Uses one file name for every text, so a later call replaces the earlier record on disk.
    bool Open(CStdioFile& f, const std::string& text)
    {
        WriteData("record.txt", text);
        return f.Open(DataPath("record.txt"), CFile::modeRead | CFile::typeText);
    }
    // False means that the file did not open or that the size refused the record; tests of bad
    // records rely on the second. The template lets a test pass the concrete kind directly.
    template <class S>
    bool Read(S& s, const std::string& text)
    {
        CStdioFile f;
        return Open(f, text) && s.ReadLegacy(f);
    }
    // Every transferred field, as the size writes it to a fresh buffer.
    static std::vector<unsigned char> Record(CConductorSize& s)
    {
        // The buffer is a local one, so a snapshot can be taken in the middle of a transfer test.
        // 4096 bytes are far more than the records used here need.
        std::vector<unsigned char> buf(4096);
        // Pointer, length and capacity belong together and are put back together below. Otherwise
        // the globals would still point at this local vector after the call.
        auto saved = std::make_tuple(g_pXferBuffer, g_nXferLength, g_nXferCapacity);
        g_pXferBuffer = buf.data();
        g_nXferLength = 0;
        g_nXferCapacity = buf.size();
        bool ok = s.XferToMem();
        // Cuts the vector to the bytes written, so two snapshots compare by length as well as by
        // content. A failed write gives an empty vector.
        buf.resize(ok ? g_nXferLength : 0);
        std::tie(g_pXferBuffer, g_nXferLength, g_nXferCapacity) = saved;
        return buf;
    }

    // Declared before the types, and therefore destroyed after them, because each type is
    // constructed with a pointer to this library.
    CConductorLib lib;
    std::vector<std::unique_ptr<CConductorType>> types;
};

// A 26/7 steel-reinforced aluminium record: 795 kcmil, 1.108 in, strands 0.1749 and 0.1360 in.
const std::string kDrake =
    "DRAKE 0.1172 0.1284 0.399 0.0912 907 795.0 1.108\n"
    "x 26/7 0.1749 31200 9999 a b 1094\n"
    "0.1360\n";

// Follows each field of the record to its SI value. Where the record gives a quantity twice, the
// expected numbers show which source wins: area and strand count over the printed strand diameter,
// reactances over the printed diameter.
TEST_F(LegacyRecords, StrandedRecordInSIUnits)
{
    CConductorSize_Strn s(Type("ACSR"));
    ASSERT_TRUE(Read(s, kDrake));
    EXPECT_EQ(s.m_sName, "DRAKE");
    EXPECT_DOUBLE_EQ(s.m_dRdc, 0.1172 * kPerMile);
    EXPECT_DOUBLE_EQ(s.m_dRac, 0.1284 * kPerMile);
    EXPECT_DOUBLE_EQ(s.m_dXL, 0.399 * kPerMile);
    // Megohm-miles become ohm-metres, so the factor is 1e6 * 1609.344. Unlike the series values
    // above, a shunt reactance is multiplied by the length of the mile, not divided by it.
    EXPECT_DOUBLE_EQ(s.m_dXC, 0.0912 * 1609344000.0);
    EXPECT_DOUBLE_EQ(s.m_dAmpacity, 907);
    EXPECT_DOUBLE_EQ(s.m_dMainArea, 795.0 * kKcmil);
    EXPECT_EQ(s.m_nMainStrands, 26);
    EXPECT_EQ(s.m_nCoreStrands, 7);
    EXPECT_DOUBLE_EQ(s.m_dCoreStrandDia, 0.1360 * kInch);
    // The core area is not in the record. It comes from seven round strands of 0.1360 in, about
    // 65.6 mm2.
    EXPECT_DOUBLE_EQ(s.m_dCoreArea, 7 * kPi / 4 * std::pow(0.1360 * kInch, 2));
    // Derived from area and count: 795 kcmil is 402.8 mm2, and 26 equal strands of that are 4.4415
    // mm thick. The printed 0.1749 in would be 4.4425 mm, so the comparison tells the two apart.
    EXPECT_DOUBLE_EQ(s.m_dMainStrandDia, 2 * std::sqrt(795.0 * kKcmil / (26 * kPi)));
    // Pounds-force to newtons.
    EXPECT_DOUBLE_EQ(s.m_dBreakingForce, 31200 * 4.4482216152605);
    EXPECT_EQ(s.m_dStressStrain, 0);  // 9999: missing
    // Pounds per 1000 ft to kilograms per metre: 1094 becomes about 1.628 kg/m.
    EXPECT_DOUBLE_EQ(s.m_dWeight, 1094 * 0.0014881639435695524);
    EXPECT_EQ(s.m_sMainMaterial, "ALUMINUM_CON");
    EXPECT_EQ(s.m_pCoreMaterial, FindMaterial("STEEL_CON"));
    // The geometry the reactances stand for: 0.399 ohm/mile at 1 ft is a GMR of 11.375 mm, 0.0912 Mohm-mile
    // a diameter of 28.066 mm.
    EXPECT_NEAR(s.m_dGMR, 0.011375028, 1e-9);
    // The printed 1.108 in would be 28.143 mm. The tolerance of 1e-9 m therefore accepts only the
    // diameter worked out from the capacitive reactance.
    EXPECT_NEAR(s.m_dDiameter, 0.028065948, 1e-9);
}

// Each text leaves something out. The result must then be computed or zero, not a value left over
// from parsing another line.
TEST_F(LegacyRecords, ShortAndMissingValuesAreNotTakenFromOtherLinesOrFromNothing)
{
    // A negative expectation selects the size's own Compute method as the reference, while zero is
    // a real expectation: the case without reactances wants a GMR of exactly 0.
    struct Case {
        const char* what;
        std::string text;
        double weight, gmr, diameter, coreDia;  // < 0: the value the size computes
    } cases[] = {
        {"line 2 of five fields: weight computed, not line 1's diameter",
         "D 0.1172 0.1284 0.399 0.0912 907 795.0 1.108\nx 26/7 0.1749 31200 9999\n0.1360\n", -1, -1, -1,
         0.1360 * kInch},
        {"empty line 3: no core strand diameter",
         "D 0.1172 0.1284 0.399 0.0912 907 795.0 1.108\nx 26/7 0.1749 31200 9999 a b 1094\n\n",
         1094 * 0.0014881639435695524, -1, -1, 0},
        {"no reactances: the record's diameter and no GMR",
         "D 0.1172 0.1284 0 0 907 795.0 1.108\nx 26/7 0.1749 31200 9999 a b 1094\n0.1360\n",
         1094 * 0.0014881639435695524, 0, 1.108 * kInch, 0.1360 * kInch},
    };
    for (const auto& c : cases) {
        CConductorSize_Strn s(Type("ACSR"));
        ASSERT_TRUE(Read(s, c.text)) << c.what;
        EXPECT_DOUBLE_EQ(s.m_dWeight, c.weight >= 0 ? c.weight : s.ComputeWeight()) << c.what;
        EXPECT_GT(s.m_dWeight, 0) << c.what;
        EXPECT_NE(s.m_dWeight, 1.108 * 0.0014881639435695524) << c.what;
        EXPECT_DOUBLE_EQ(s.m_dGMR, c.gmr >= 0 ? c.gmr : s.ComputeGMRFromXL()) << c.what;
        EXPECT_DOUBLE_EQ(s.m_dDiameter, c.diameter >= 0 ? c.diameter : s.ComputeDiameterFromXC()) << c.what;
        EXPECT_DOUBLE_EQ(s.m_dCoreStrandDia, c.coreDia) << c.what;
    }
}

TEST_F(LegacyRecords, StrandCountsAndMarkers)
{
    // Start values that no parse should leave behind, so an output that was not written shows up.
    int m = -1, c = -1;
    CConductorSize::ParseStrandCounts("26/7", m, c);
    EXPECT_EQ(m, 26);
    EXPECT_EQ(c, 7);
    // The core count still holds 7 from the call before. A text without a slash has to set it to
    // 0, not leave it alone.
    CConductorSize::ParseStrandCounts("7", m, c);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(c, 0);

    // 300 kcmil (152 mm2) without a stranding: seven strands of the area.
    CConductorSize_Strn s(Type("AAC"));
    // Here 0 and 9999 both stand for missing values: no stranding, strand diameter, breaking
    // force, weight or ampacity. The size has to complete itself from the area of 300 kcmil and
    // the material alone.
    ASSERT_TRUE(Read(s, "S 0.1 0.1 0.4 0.09 0 300 0.63\nx 0 9999 9999 9999 a b 9999\n9999\n"));
    EXPECT_EQ(s.m_nMainStrands, 7);
    EXPECT_EQ(s.m_nCoreStrands, 0);
    // 300 kcmil is 152.0 mm2, and a seventh of it makes a strand of about 5.26 mm.
    EXPECT_DOUBLE_EQ(s.m_dMainStrandDia, 2 * std::sqrt(300 * kKcmil / (7 * kPi)));
    EXPECT_EQ(s.m_dBreakingForce, 0);
    EXPECT_DOUBLE_EQ(s.m_dWeight, s.ComputeWeight());
    EXPECT_DOUBLE_EQ(s.m_dAmpacity, s.EstimateAmpacity());
    EXPECT_GT(s.m_dAmpacity, 0);

    // Both spellings of a missing strand diameter, on a kind that computes none.
    for (const char* marker : {"9999", "9.999"}) {
        CConductorSize_Opgw o(Type("OPGW"));
        ASSERT_TRUE(Read(
            o, std::string("O 0.5 0.5 0.4 0.09 300 100 0.5\nx 12/6 ") + marker + " 1 1 a b 500\n" + marker + "\n"));
        EXPECT_EQ(o.m_dMainStrandDia, 0) << marker;
        EXPECT_EQ(o.m_dCoreStrandDia, 0) << marker;
        EXPECT_EQ(o.m_nMainStrands, 12);
        EXPECT_EQ(o.m_nCoreStrands, 6);
        // The record has no field for tubes, so none may be assumed.
        EXPECT_EQ(o.m_nTubes, 0);
    }

    // Counts no record holds are read as missing by every laid-strand kind: drawing 2,147,483,647
    // strands overflowed.
    for (const char* stranding : {"2147483647/5", "5/2147483647", "999/999"}) {
        // Adds the stranding to every failure message below, since the loop runs the same checks
        // for three texts.
        SCOPED_TRACE(stranding);
        const std::string record =
            std::string("O 0.5 0.5 0.4 0.09 300 100 0.5\nx ") + stranding + " 0.1 1 1 a b 500\n0.1\n";
        // The same record goes to two kinds, to show that the limit holds for each of them and not
        // just for one reader.
        CConductorSize_Opgw o(Type("OPGW"));
        ASSERT_TRUE(Read(o, record));
        CConductorSize_Strn t(Type("ACSR"));
        ASSERT_TRUE(Read(t, record));
        // The counts are read through the base class accessors, so one loop body serves both
        // kinds.
        for (const CConductorSize* z :
             {static_cast<const CConductorSize*>(&o), static_cast<const CConductorSize*>(&t)}) {
            // Only the range 0 to 998 is asked for, not an exact count, because the kinds may
            // complete a missing count differently. 999/999 is the nearest case above the limit.
            EXPECT_LE(z->GetMainStrandCount(), 998);
            EXPECT_GE(z->GetMainStrandCount(), 0);
            EXPECT_LE(z->GetCoreStrandCount(), 998);
            EXPECT_GE(z->GetCoreStrandCount(), 0);
        }
    }
}

TEST_F(LegacyRecords, TubeWallFollowsTheFinalDiameterAndTheWeightTheWall)
{
    // 2.375 in outer diameter, an area of 0.7 in2 (891.27 kcmil), a capacitive reactance or none.
    const double area = 0.7 * kInch * kInch / kKcmil;
    // With a reactance the diameter is recomputed from it, and without one the printed 2.375 in
    // stays. The wall must be worked out after that choice, or tube area and wall would disagree.
    for (const char* xc : {"0.0685", "0"}) {
        CConductorSize_Pipe p(Type("COPPER_PIPE"));
        ASSERT_TRUE(
            Read(p, FormatString("P 0.2 0.2 0.3 %s 0 %.9f 2.375\nx a b c d e f 9999\n\n", xc, area).GetString()));
        // Taken from the size after reading, so the expected wall uses the final radius. For 2.375
        // in: r = 30.1625 mm, A/pi = 143.75 mm2, bore radius 27.677 mm, wall about 2.485 mm.
        double r = p.m_dDiameter / 2;
        EXPECT_NEAR(p.m_dMainArea, 0.7 * kInch * kInch, 1e-15);
        EXPECT_NEAR(p.m_dWallThickness, r - std::sqrt(r * r - p.m_dMainArea / kPi), 1e-15) << xc;
        EXPECT_NEAR(p.ComputeMainArea(), p.m_dMainArea, 1e-15) << xc;
        // Density times metal area, about 4.015 kg/m. The 9999 in the weight field counts as
        // missing, so the weight has to come from the geometry.
        EXPECT_NEAR(p.m_dWeight, 8890 * p.m_dMainArea, 1e-12) << xc;
        // A tolerance of 0 demands exactly the printed diameter when there is no reactance. With
        // 0.0685 the computed one may differ by up to 0.2 mm.
        EXPECT_NEAR(p.m_dDiameter, 2.375 * kInch, std::string(xc) == "0" ? 0 : 2e-4);
    }
}

TEST_F(LegacyRecords, BimetallicRecordsGetTheirCladding)
{
    // Seven copper-clad steel strands of 0.1285 in with a cladding of a tenth of the radius: the record
    // carries the model's resistances and the strands as main strands, which become the clad core.
    const double d = 0.1285 * kInch, clad = 0.1 * d / 2, D = 3 * d;
    // A size built by hand with a known cladding supplies the resistances for the record. Reading
    // the record must then lead back to that cladding.
    CConductorSize_Bmtl model(Type("COPPERWE"));
    model.m_nCoreStrands = 7;
    model.m_dCoreStrandDia = d;
    model.m_dDiameter = D;
    model.m_dCladThickness = clad;
    model.m_pMainMaterial = FindMaterial("COPPER_CON");
    model.m_pCoreMaterial = FindMaterial("STEEL_CON");
    const double rdc = model.ComputeModelRdc(), rac = model.ComputeModelRac(60);
    ASSERT_GT(rdc, 0);
    CConductorSize_Bmtl b(Type("COPPERWE"));
    // The 12 digits keep the rounding of the text far below the 1e-9 m allowed for the cladding.
    // Reactances, ampacity and area are 0, so only the two resistances, the diameter and the
    // strands carry information.
    ASSERT_TRUE(Read(b, FormatString("7NO8 %.12g %.12g 0 0 0 0 %.12g\nx 7 0.1285 9999 9999 a b 9999\n\n",
                                     rdc / kPerMile, rac / kPerMile, D / kInch)
                            .GetString()));
    // The record names seven strands without a slash, which parses as 7 main and 0 core. For this
    // kind they move to the core, and the main strand count and diameter are cleared.
    EXPECT_EQ(b.m_nMainStrands, 0);
    EXPECT_EQ(b.m_nCoreStrands, 7);
    EXPECT_DOUBLE_EQ(b.m_dCoreStrandDia, d);
    EXPECT_EQ(b.m_dMainStrandDia, 0);
    EXPECT_NEAR(b.m_dCladThickness, clad, 1e-9);
    EXPECT_DOUBLE_EQ(b.m_dMainArea, b.ComputeMainArea());
    EXPECT_DOUBLE_EQ(b.m_dCoreArea, b.ComputeCoreArea());
    EXPECT_DOUBLE_EQ(b.m_dWeight, b.ComputeWeight());
    EXPECT_GT(b.m_dWeight, 0);
    // Six strands around one are three strand diameters across: 3 * 3.2639 mm = 9.792 mm.
    EXPECT_DOUBLE_EQ(b.m_dDiameter, D);

    // A single clad wire of the wire table, by its name, with every catalogue value from its model.
    CConductorSize_Bmtl w(Type("COP_CLAD"));
    // Only the name holds information. Diameter and cladding have to be found by "1/2", and the
    // rest is modelled from them.
    ASSERT_TRUE(Read(w, "1/2 0 0 0 0 0 0 0\nx 0 0 0 0\n0\n"));
    EXPECT_EQ(w.m_nCoreStrands, 1);
    EXPECT_EQ(w.m_nMainStrands, 0);
    // 0.0128016 m is 0.504 in and 0.000254 m is 0.010 in. A single wire has the same strand and
    // overall diameter.
    EXPECT_EQ(w.m_dDiameter, 0.0128016);
    EXPECT_EQ(w.m_dCoreStrandDia, 0.0128016);
    EXPECT_EQ(w.m_dCladThickness, 0.000254);
    EXPECT_DOUBLE_EQ(w.m_dRdc, w.ComputeModelRdc());
    EXPECT_DOUBLE_EQ(w.m_dRac, w.ComputeModelRac(60));
    EXPECT_DOUBLE_EQ(w.m_dXC, w.ComputeXCFromRadius());
    EXPECT_DOUBLE_EQ(w.m_dGMR, w.ComputeGMRAtFrequency(60));
    EXPECT_GT(w.m_dRdc, 0);
    EXPECT_DOUBLE_EQ(w.m_dAmpacity, w.EstimateAmpacity());
    EXPECT_GT(w.m_dAmpacity, 0);
}

TEST_F(LegacyRecords, BadRecordsLeaveTheSizeUnchanged)
{
    const std::string l23 = "x 26/7 0.1749 31200 9999 a b 1094\n0.1360\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"line 1 only", "D 0.1172 0.1284 0.399 0.0912 907 795.0 1.108\n"},
        {"no line 3", "D 0.1172 0.1284 0.399 0.0912 907 795.0 1.108\nx 26/7 0.1749 31200 9999 a b 1094\n"},
        {"short line 1", "D 0.1172 0.1284 0.399\n" + l23},
        {"garbled value", "D 0.1172 0.1284 abc 0.0912 907 795.0 1.108\n" + l23},
        {"not finite", "D 0.1172 nan 0.399 0.0912 907 795.0 1.108\n" + l23},
        {"overflowing", "D 0.1172 0.1284 0.399 1e999 907 795.0 1.108\n" + l23},
        {"binary", std::string("D\x01\xff\x80 0.1\x02\x03") + "\n" + l23},
        {"10,000 characters", std::string(10000, '7') + "\n" + l23},
    };
    for (const auto& c : cases) {
        // The three fields set below differ from what the records hold, so a partly stored record
        // would be noticed.
        CConductorSize_Strn s(Type("ACSR"));
        s.m_sName = "KEPT";
        s.m_dRdc = 1e-4;
        s.m_nMainStrands = 3;
        // Compares all transferred fields at once, so a new field in the transfer is covered here
        // without a change.
        std::vector<unsigned char> before = Record(s);
        EXPECT_FALSE(Read(s, c.text)) << c.what;
        EXPECT_EQ(Record(s), before) << c.what;
    }
}

TEST_F(LegacyRecords, ScheduleLineReadSkippedOrEnd)
{
    CConductorSize_Pipe p(Type("STL_PIPE"));
    CStdioFile f;
    // The lines, in order: a heading, a good line, an empty one, one too short, one not a number,
    // one not finite, a wall of 1.5 in that exceeds the radius of 1.1875 in, a fractional
    // schedule, and a good line again.
    ASSERT_TRUE(Open(f,
                     "NOMINAL SCHEDULE OD ID WALL WEIGHT POUNDS\n"
                     "2 40 2.375 2.067 0.154 3.65\n"
                     "\n"
                     "2 40 2.375 2.067\n"
                     "2 40 abc 2.067 0.154 3.65\n"
                     "2 40 inf 2.067 0.154 3.65\n"
                     "2 40 2.375 2.067 1.5 3.65\n"
                     "2 4.5 2.375 2.067 0.154 3.65\n"
                     "3 80 3.5 2.9 0.3 10.25\n"));
    std::vector<CConductorSize::ScheduleLineResult> results;
    std::vector<CString> names;
    // One call takes one line. A skipped line must not stop the caller, so only kScheduleEnd
    // leaves the loop.
    for (;;) {
        auto r = p.ReadScheduleLine(f);
        results.push_back(r);
        if (r == CConductorSize::kScheduleRead) names.push_back(p.m_sName);
        if (r == CConductorSize::kScheduleEnd) break;
        // The name was added just above, so this is true for the first good line only. The numbers
        // below belong to that line.
        if (names.size() == 1 && r == CConductorSize::kScheduleRead) {
            EXPECT_DOUBLE_EQ(p.m_dDiameter, 2.375 * kInch);
            EXPECT_DOUBLE_EQ(p.m_dWallThickness, 0.154 * kInch);
            // Schedule weights are in pounds per foot, so the factor is a thousand times the one
            // for records: 3.65 becomes about 5.43 kg/m.
            EXPECT_DOUBLE_EQ(p.m_dWeight, 3.65 * 1.4881639435695524);
            EXPECT_DOUBLE_EQ(p.m_dMainArea, p.ComputeMainArea());
            EXPECT_EQ(p.m_pMainMaterial, FindMaterial("STEEL_CON"));
            // A schedule line has no electrical values. Resistance, GMR and ampacity come from the
            // geometry and the steel that the type's name selects.
            EXPECT_DOUBLE_EQ(p.m_dRdc, p.ComputeModelRdc());
            EXPECT_GT(p.m_dRdc, 0);
            EXPECT_GT(p.m_dGMR, 0);
            EXPECT_GT(p.m_dAmpacity, 0);
        }
        // A skipped line leaves the size as the last good line made it. Before the first good line
        // that means an empty name.
        if (r == CConductorSize::kScheduleSkipped) { EXPECT_EQ(p.m_sName, names.empty() ? CString() : names.back()); }
    }
    using R = CConductorSize::ScheduleLineResult;
    EXPECT_EQ(results, (std::vector<R>{R::kScheduleSkipped, R::kScheduleRead, R::kScheduleSkipped, R::kScheduleSkipped,
                                       R::kScheduleSkipped, R::kScheduleSkipped, R::kScheduleSkipped,
                                       R::kScheduleSkipped, R::kScheduleRead, R::kScheduleEnd}));
    // The name is the schedule padded to three digits, a dash and the nominal size: schedule 40 of
    // size 2 gives S040-2.
    EXPECT_EQ(names, (std::vector<CString>{"S040-2", "S080-3"}));
    // The other kinds read no schedule lines.
    CConductorSize_Strn s(Type("ACSR"));
    CStdioFile g;
    ASSERT_TRUE(Open(g, "2 40 2.375 2.067 0.154 3.65\n"));
    EXPECT_EQ(s.ReadScheduleLine(g), CConductorSize::kScheduleEnd);
}

TEST_F(LegacyRecords, AmpacityEstimates)
{
    // Expected amperes are written as the interpolation itself. 41.7 kcmil gives 140 A; 20 kcmil
    // lies 6.2 below the point with 105 A, and continuing the slope of 35 A per 15.5 kcmil gives
    // 91 A. A steel core adds 0.51564 A per kcmil, so 20 kcmil of it raise 234.28 A to 244.59 A.
    struct Case {
        const char* main;
        double mainKcmil;
        const char* core;
        double coreKcmil;
        double amperes, tolerance;
    } cases[] = {
        {"ALUMINUM_CON", 41.7, nullptr, 0, 140, 1e-12},
        {"ALUMINUM_CON", 100, nullptr, 0, 204 + 20 * 33 / 21.8, 1e-9},  // 234.28
        {"ALUMINUM_CON", 20, nullptr, 0, 105 - 6.2 * 35 / 15.5, 1e-9},  // 91.0, below the table
        {"ALUMINUM_CON", 3000, nullptr, 0, 1751, 0},
        {"ALUMINUM_CON", 0, nullptr, 0, 0, 0},  // no area, no current
        {"ALUMINUM_CON", 100, "STEEL_CON", 20, 204 + 20 * 33 / 21.8 + 20 * 0.51564, 2e-4},
        {"COPPER_CON", 100, nullptr, 0, 147.634, 1e-3},
        {"STEEL_CON", 100, nullptr, 0, 51.564, 1e-3},
        {"ALUMINIUM_ALLOY", 100, nullptr, 0, 0, 0},
        {nullptr, 100, nullptr, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Built without a type, since the estimate needs just the two materials and the two areas
        // set below.
        CConductorSize_Strn s(nullptr);
        s.m_pMainMaterial = c.main ? FindMaterial(c.main) : nullptr;
        s.m_pCoreMaterial = c.core ? FindMaterial(c.core) : nullptr;
        s.m_dMainArea = c.mainKcmil * kKcmil;
        s.m_dCoreArea = c.coreKcmil * kKcmil;
        EXPECT_NEAR(s.EstimateAmpacity(), c.amperes, c.tolerance) << (c.main ? c.main : "none") << " " << c.mainKcmil;
    }
}

TEST_F(LegacyRecords, CladdingFromResistancesWhicheverMetalConductsBetter)
{
    // Copper over steel lowers the resistance as the cladding grows; steel over copper and
    // aluminium over copper raise it. The solution has to be found in either direction.
    struct Case {
        const char *main, *core;
    } cases[] = {{"COPPER_CON", "STEEL_CON"}, {"STEEL_CON", "COPPER_CON"}, {"ALUMINUM_CON", "COPPER_CON"}};
    for (const auto& c : cases) {
        // One clad wire of 10 mm with 0.6 mm cladding: its model resistances, then the cladding from them.
        CConductorSize_Bmtl b(Type("COPPERWE"));
        b.m_nCoreStrands = 1;
        b.m_dCoreStrandDia = b.m_dDiameter = 10e-3;
        b.m_pMainMaterial = FindMaterial(c.main);
        b.m_pCoreMaterial = FindMaterial(c.core);
        b.m_dCladThickness = 0.6e-3;
        b.m_dRdc = b.ComputeModelRdc();
        b.m_dRac = b.ComputeModelRac(60);
        ASSERT_GT(b.m_dRdc, 0);
        // Replaces the known thickness after the resistances are stored, so 0.6 mm can only come
        // back through the solution and not by being left in place.
        b.m_dCladThickness = 0.1e-3;
        ASSERT_TRUE(b.ComputeCladdingFromResistances()) << c.main;
        EXPECT_NEAR(b.m_dCladThickness, 0.6e-3, 1e-12) << c.main;
    }
    // Without a main material no cladding fits; the old one stays.
    CConductorSize_Bmtl b(Type("COPPERWE"));
    b.m_nCoreStrands = 1;
    b.m_dCoreStrandDia = b.m_dDiameter = 10e-3;
    b.m_pCoreMaterial = FindMaterial("STEEL_CON");
    b.m_dRdc = 1e-3;
    b.m_dRac = 1e-3;
    b.m_dCladThickness = 0.2e-3;
    // A failed solution returns false and must not store a partial result: the 0.2 mm set above is
    // still there.
    EXPECT_FALSE(b.ComputeCladdingFromResistances());
    EXPECT_EQ(b.m_dCladThickness, 0.2e-3);
}

TEST_F(LegacyRecords, ThicknessWeightAndStrandedDiameter)
{
    CConductorSize_Pipe p(nullptr);
    // The solid bar is the limit of the formula r - sqrt(r^2 - A/pi): with A = pi * 1e-4 and r =
    // 0.01 the root is 0.
    p.m_dDiameter = 0.02;
    p.m_dMainArea = kPi * 1e-4;  // a solid bar: the wall is the radius
    EXPECT_DOUBLE_EQ(p.ComputeThickness(), 0.01);
    // r^2 - A/pi leaves 0.64e-4, a bore radius of 8 mm, so the wall is 10 - 8 = 2 mm.
    p.m_dMainArea = kPi * (1e-4 - 0.64e-4);  // bore of 16 mm
    EXPECT_NEAR(p.ComputeThickness(), 0.002, 1e-15);
    p.m_dMainArea = 0;
    EXPECT_EQ(p.ComputeThickness(), 0);

    CConductorSize_Bmtl b(nullptr);
    b.m_nCoreStrands = 7;
    b.m_dCoreStrandDia = 3e-3;
    b.m_dCladThickness = 0.3e-3;
    // Both areas are set from a cladding of 0.3 mm, so ComputeThickness has to arrive at 0.3 mm
    // again.
    b.m_dMainArea = b.ComputeMainArea();
    b.m_dCoreArea = b.ComputeCoreArea();
    EXPECT_NEAR(b.ComputeThickness(), 0.3e-3, 1e-15);

    CConductorSize_Ncyl n(nullptr);
    n.m_dMainArea = 0.125;  // half the default 0.5 m square
    EXPECT_DOUBLE_EQ(n.ScaleHeightToArea(), 0.25);

    CConductorSize_Strn s(nullptr);
    s.m_nMainStrands = 1;
    s.m_dMainStrandDia = 5e-3;
    EXPECT_DOUBLE_EQ(ComputeStrandedDiameter(s), 5e-3);
    s.m_nMainStrands = 6;
    s.m_nCoreStrands = 1;
    s.m_dCoreStrandDia = 5e-3;
    // Seven strands of 5 mm: sqrt(1.25 * 7) * 5 = 14.79 mm. Compacting lowers the factor to 1.05
    // and the result to 13.56 mm. A single strand, as above, keeps its own diameter with no
    // factor.
    EXPECT_DOUBLE_EQ(ComputeStrandedDiameter(s), std::sqrt(1.25 * 7) * 5e-3);
    s.m_bCompacted = 1;
    EXPECT_DOUBLE_EQ(ComputeStrandedDiameter(s), std::sqrt(1.05 * 7) * 5e-3);

    s.m_bCompacted = 0;
    s.m_pMainMaterial = FindMaterial("ALUMINUM_CON");
    // A weight that left out the core would look plausible but be too low, so the whole weight is
    // reported as 0.
    EXPECT_EQ(s.ComputeWeight(), 0);  // core strands without a core material
    s.m_pCoreMaterial = FindMaterial("STEEL_CON");
    // Six aluminium strands and one steel strand of 5 mm: 24030 * 19.635e-6 = 0.472 kg/m.
    EXPECT_DOUBLE_EQ(s.ComputeWeight(), (2705 * 6 + 7800) * kPi / 4 * 25e-6);
}

// ---- the transfer buffer ----------------------------------------------------------------------------

class TransferBuffer : public LegacyRecords {
protected:
    // The globals are saved before Use changes them. TearDown puts them back, because m_buffer
    // goes away with the fixture.
    void SetUp() override
    {
        LegacyRecords::SetUp();
        m_saved = std::make_tuple(g_pXferBuffer, g_nXferLength, g_nXferCapacity, g_nXferReadPos);
        Use(4096);
    }
    void TearDown() override { std::tie(g_pXferBuffer, g_nXferLength, g_nXferCapacity, g_nXferReadPos) = m_saved; }
    // Starts an empty buffer of a chosen size. The fill of 0xAB keeps bytes that were not written
    // from looking like zeros, and a capacity of 0 also gives a null pointer.
    void Use(size_t capacity)
    {
        m_buffer.assign(capacity, 0xAB);
        g_pXferBuffer = capacity ? m_buffer.data() : nullptr;
        g_nXferCapacity = capacity;
        g_nXferLength = g_nXferReadPos = 0;
    }
    // A size of the kind with every transferred field set to a value of its own.
    CConductorSize* Filled(int kind)
    {
        CConductorType* t = Type("ACSR");
        CConductorSize* s = t->CreateSize(kind);
        t->m_vpSizes.push_back(s);
        s->m_bUserProp = 1;
        s->m_iGauge = 0;
        double* reals[] = {&s->m_dMainArea, &s->m_dCoreArea,     &s->m_dRdc,          &s->m_dRac,
                           &s->m_dXL,       &s->m_dXC,           &s->m_dGMR,          &s->m_dAmpacity,
                           &s->m_dWeight,   &s->m_dStressStrain, &s->m_dBreakingForce};
        double v = 0.1;
        // The values run 0.433, 0.767, 1.1 and so on. They all differ, so two fields swapped
        // between writing and reading would be found.
        for (double* r : reals) *r = (v += 1.0 / 3);
        s->m_sName = "SIZE 1/0";
        s->m_sMainMaterial = "ALUMINUM_CON";
        s->m_sCoreMaterial = "STEEL_CON";
        switch (kind) {
        // Falls through because a clad size also has the stranded fields. The fractions such as
        // 1/7 have no exact binary form, so a loss of precision on the way would show.
        case CConductorSize::kBmtl: static_cast<CConductorSize_Bmtl*>(s)->m_dCladThickness = 1.0 / 7; [[fallthrough]];
        case CConductorSize::kStrn: {
            auto* p = static_cast<CConductorSize_Strn*>(s);
            p->m_bCompacted = 1, p->m_nMainStrands = 26, p->m_nCoreStrands = 7;
            p->m_dDiameter = 1.0 / 9, p->m_dMainStrandDia = 1.0 / 11, p->m_dCoreStrandDia = 1.0 / 13;
            break;
        }
        case CConductorSize::kOpgw: {
            auto* p = static_cast<CConductorSize_Opgw*>(s);
            p->m_bCompacted = 1, p->m_nMainStrands = 24, p->m_nCoreStrands = 3, p->m_nTubes = 2;
            p->m_dDiameter = 1.0 / 9, p->m_dMainStrandDia = 1.0 / 11, p->m_dCoreStrandDia = 1.0 / 13;
            p->m_dTubeDia = 1.0 / 17, p->m_dCoreCladThickness = 1.0 / 19, p->m_dTubeWallThickness = 1.0 / 23;
            break;
        }
        case CConductorSize::kPipe:
            static_cast<CConductorSize_Pipe*>(s)->m_dDiameter = 1.0 / 9;
            static_cast<CConductorSize_Pipe*>(s)->m_dWallThickness = 1.0 / 29;
            break;
        case CConductorSize::kNcyl: {
            auto* p = static_cast<CConductorSize_Ncyl*>(s);
            p->m_iShape = 2;
            for (int i = 0; i < 4; ++i) p->m_dSectionDim[i] = 1.0 / (31 + i);
            break;
        }
        }
        return s;
    }
    std::vector<unsigned char> m_buffer;

private:
    std::tuple<unsigned char*, size_t, size_t, size_t> m_saved;
};

TEST_F(TransferBuffer, RoundTripOfEveryKind)
{
    for (int kind = 0; kind < 5; ++kind) {
        // Sets length and read position back to 0, so each kind starts at the front of an empty
        // buffer.
        Use(4096);
        CConductorSize* a = Filled(kind);
        ASSERT_TRUE(a->XferToMem()) << kind;
        size_t written = g_nXferLength;
        CConductorSize* b = Type("OTHER")->CreateSize(kind);
        // A wrong material on purpose: reading must look up the pointer again from the transferred
        // name, not keep the old one.
        b->m_pMainMaterial = FindMaterial("COPPER_CON");
        ASSERT_TRUE(b->XferFromMem()) << kind;
        // The reader has to consume exactly what the writer produced, or the next record in the
        // buffer would start at the wrong byte.
        EXPECT_EQ(g_nXferReadPos, written);
        EXPECT_EQ(Record(*b), Record(*a)) << kind;
        EXPECT_EQ(b->m_iGauge, 0);
        EXPECT_EQ(b->m_pMainMaterial, FindMaterial("ALUMINUM_CON")) << kind;
        EXPECT_EQ(b->m_pCoreMaterial, FindMaterial("STEEL_CON")) << kind;
        // The type is not part of the record. A size read from the buffer stays with the type that
        // created it.
        EXPECT_EQ(b->m_pType->m_sName, "OTHER");
        // Nothing further was written: a second read fails and changes nothing.
        std::vector<unsigned char> kept = Record(*b);
        EXPECT_FALSE(b->XferFromMem());
        EXPECT_EQ(Record(*b), kept);
        // Sizes made by CreateSize and not added to a type's m_vpSizes are deleted by the test.
        delete b;
    }
    EXPECT_TRUE(boxes.Contains("ERROR in CConductorSize::XferFromMem() - Buffer Overflow"));
}

TEST_F(TransferBuffer, BoundsKindsAndFailedTransfers)
{
    CConductorSize* strn = Filled(CConductorSize::kStrn);
    // The exact record length, from which the limits below are counted.
    const size_t size = Record(*strn).size();

    boxes.Clear();
    Use(0);
    EXPECT_FALSE(strn->XferToMem());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "ERROR in CConductorSize::XferToMem() - Buffer Overflow");

    // One byte short: the kind's last field does not fit, and the buffer keeps only what was there.
    Use(size - 1);
    EXPECT_FALSE(strn->XferToMem());
    // The common part had fitted before the kind's own part failed. The length goes back to 0, so
    // no half record is left for a reader.
    EXPECT_EQ(g_nXferLength, 0u);
    EXPECT_EQ(boxes.messages.back().text, "ERROR in CConductorSize_Strn::XferToMem() - Buffer Overflow");
    EXPECT_TRUE(AppendToXferBuffer("abc"));
    // Three characters and the terminating zero.
    EXPECT_EQ(g_nXferLength, 4u);
    // Longer than the whole buffer, so nothing is appended and the length stays at 4.
    EXPECT_FALSE(AppendToXferBuffer(CString('x', static_cast<int>(size))));
    EXPECT_EQ(g_nXferLength, 4u);

    // 4 * 3 + 8 * 11 + 3 = 103 ends the data three characters into the name, behind three integers
    // and eleven reals. The message tells which part of the reader noticed the end.
    struct Case {
        const char* what;
        int readerKind;
        size_t usedLength;  // what counts as written
        const char* message;
    } cases[] = {
        {"another kind", CConductorSize::kPipe, size,
         "ERROR in CConductorSize::XferFromMem() - Record of Another Kind"},
        {"truncated in the kind's part", CConductorSize::kStrn, size - 4,
         "ERROR in CConductorSize_Strn::XferFromMem() - Buffer Overflow"},
        {"truncated inside the name", CConductorSize::kStrn, 4 * 3 + 8 * 11 + 3,
         "ERROR in CConductorSize::XferFromMem() - Buffer Overflow"},
    };
    for (const auto& c : cases) {
        Use(4096);
        ASSERT_TRUE(strn->XferToMem());
        // Shortens what counts as written, although the bytes behind it are still there. The
        // reader must go by the length and not by the contents.
        g_nXferLength = c.usedLength;
        CConductorSize* target = Filled(c.readerKind);
        target->m_sName = "TARGET";
        std::vector<unsigned char> before = Record(*target);
        boxes.Clear();
        EXPECT_FALSE(target->XferFromMem()) << c.what;
        EXPECT_EQ(Record(*target), before) << c.what;
        // A failed read gives the position back, so the same record can be tried again.
        EXPECT_EQ(g_nXferReadPos, 0u) << c.what;
        // Exactly one message: a failure in the common part must not be reported a second time by
        // the kind's part.
        ASSERT_EQ(boxes.messages.size(), 1u) << c.what;
        EXPECT_EQ(boxes.messages[0].text, c.message) << c.what;
    }

    // Two records are read back in order.
    Use(4096);
    CConductorSize* pipe = Filled(CConductorSize::kPipe);
    ASSERT_TRUE(strn->XferToMem());
    ASSERT_TRUE(pipe->XferToMem());
    CConductorSize* s2 = Type("X")->CreateSize(CConductorSize::kStrn);
    CConductorSize* p2 = Type("X")->CreateSize(CConductorSize::kPipe);
    // Records carry their kind, so they must be read by the same kinds in the order in which they
    // were written.
    EXPECT_TRUE(s2->XferFromMem());
    EXPECT_TRUE(p2->XferFromMem());
    EXPECT_EQ(Record(*s2), Record(*strn));
    EXPECT_EQ(Record(*p2), Record(*pipe));
    delete s2;
    delete p2;
}

}  // namespace
