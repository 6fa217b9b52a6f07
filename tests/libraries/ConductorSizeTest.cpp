/*
 * Checks that conductor sizes of every kind survive being written to a type file and read back,
 * and how the reader treats odd, short or cut-off blocks. WriteBlock writes one size, ReadBlocks
 * runs text through the type reader, and RoundTrip joins the two. Sizes read this way belong to
 * the fixture's type, and each read replaces the former ones, so a test must finish with a
 * returned pointer or copy the size before it reads again. Further tests cover default materials,
 * stranding texts and size creation.
 */
#include "LibraryFixture.h"
#include "libraries/ConductorSize.h"
#include "libraries/ConductorType.h"
#include "numerics/Constants.h"
#include "platform/Files.h"

#include <cmath>
#include <memory>

namespace {

class ConductorSizes : public LibraryFixture {
protected:
    ConductorSizes() : type(&library)
    {
        LoadMaterials(kBasicMaterials);
        library.m_sCurrentFolder = g_sInstallRoot + "APPS\\ZUR\\DataLib\\";
        // Some type names supply default materials, as ACSR does in DefaultMaterialsFillEveryKind.
        // With this name an empty main material reads back empty.
        type.m_sName = "TEST";
    }

    // Writes one block with WriteText into the named data file; whether it opened and closed.
    bool WriteBlock(CConductorSize& s, const std::string& name, bool skipUserProp = false)
    {
        CStdioFile out;
        // Opening with modeCreate empties an existing file, so round.txt can be reused for one
        // size after another.
        if (!out.Open(DataPath(name), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return false;
        s.WriteText(out, skipUserProp);
        return out.Close();
    }
    // Writes one block with WriteText and reads it back through the type reader.
    CConductorSize* RoundTrip(CConductorSize& s)
    {
        EXPECT_TRUE(WriteBlock(s, "round.txt"));
        // Goes through the file's text and the type reader, so the block keyword decides which
        // kind of object comes back.
        return ReadBlocks(ReadData("round.txt"));
    }
    // Reads a type file's text; the first size, or null.
    CConductorSize* ReadBlocks(const std::string& text)
    {
        // The text passes through a second file, blocks.txt, so round.txt still holds exactly what
        // WriteText produced and can be compared afterwards.
        WriteData("blocks.txt", text);
        CStdioFile in;
        EXPECT_TRUE(in.Open(DataPath("blocks.txt"), CFile::modeRead | CFile::typeText));
        type.ReadFromFile(in);
        // The pointer is borrowed from the type and must not be deleted by the caller. Null means
        // that no block was accepted.
        return type.m_vpSizes.empty() ? nullptr : type.m_vpSizes[0];
    }

    // Comes before type, which is built from its address and must be destroyed first.
    CConductorLib library;
    CConductorType type;
};

// Gives the fields differing, nonzero values where it can, so that two values swapped on a line
// would show. None has more than ten significant digits, which is what the files keep:
// 6.744276547e-05 is written in full.
void FillCommon(CConductorSize& s)
{
    s.m_sName = "2/0";
    s.m_iGauge = 0;
    s.m_dMainArea = 6.744276547e-05;
    s.m_dCoreArea = 1.234567891e-06;
    s.m_dRdc = 2.660040324e-04;
    s.m_dRac = 2.667123456e-04;
    s.m_dXL = 3.260980777e-04;
    s.m_dXC = 1.930075406e+08;
    s.m_dGMR = 4.033545400e-03;
    s.m_dAmpacity = 175.5;
    s.m_dWeight = 0.6116;
    s.m_dBreakingForce = 12345.678;
    s.m_dStressStrain = 0.125;
}

// Compares relative to the larger value, so 1e8 and 1e-6 are held to the same number of digits.
// Two zeros pass, but a zero against anything else fails. Rounding to ten digits can shift a value
// by up to 5e-10 of itself, so test values with more digits could fail here.
void ExpectNear10(double a, double b, const char* what)
{
    EXPECT_LE(std::fabs(a - b), 1e-10 * std::max(std::fabs(a), std::fabs(b))) << what;
}

// Pass false for coreAndStrength with tubes and non-cylindrical sections. A tube's block, for one,
// has no STRENGTH line, so the breaking force set by FillCommon does not come back.
void ExpectCommon(const CConductorSize& a, const CConductorSize& b, bool coreAndStrength)
{
    EXPECT_EQ(a.m_sName, b.m_sName);
    EXPECT_EQ(a.m_iKind, b.m_iKind);
    EXPECT_EQ(a.m_iGauge, b.m_iGauge);
    EXPECT_EQ(a.m_sMainMaterial, b.m_sMainMaterial);
    ExpectNear10(a.m_dMainArea, b.m_dMainArea, "main area");
    ExpectNear10(a.m_dRdc, b.m_dRdc, "Rdc");
    ExpectNear10(a.m_dRac, b.m_dRac, "Rac");
    ExpectNear10(a.m_dXL, b.m_dXL, "XL");
    ExpectNear10(a.m_dXC, b.m_dXC, "XC");
    ExpectNear10(a.m_dGMR, b.m_dGMR, "GMR");
    ExpectNear10(a.m_dAmpacity, b.m_dAmpacity, "ampacity");
    ExpectNear10(a.m_dWeight, b.m_dWeight, "weight");
    if (coreAndStrength) {
        EXPECT_EQ(a.m_sCoreMaterial, b.m_sCoreMaterial);
        ExpectNear10(a.m_dCoreArea, b.m_dCoreArea, "core area");
        ExpectNear10(a.m_dBreakingForce, b.m_dBreakingForce, "breaking force");
        ExpectNear10(a.m_dStressStrain, b.m_dStressStrain, "stress-strain");
    }
}

// One filled size of each laid-strand kind.
CConductorSize_Strn StrandedSize(CConductorType* type)
{
    CConductorSize_Strn s(type);
    FillCommon(s);
    s.m_sMainMaterial = "ALUMINUM_CON";
    s.m_sCoreMaterial = "STEEL_CON";
    s.m_bCompacted = 1;
    s.m_nMainStrands = 26;
    s.m_nCoreStrands = 7;
    s.m_dDiameter = 0.0281432;
    s.m_dMainStrandDia = 0.00441325;
    s.m_dCoreStrandDia = 0.00343281;
    return s;
}

// m_bCompacted is left unset here, so that the missing COMPACTED_STRANDS line is tested as well as
// the present one.
CConductorSize_Bmtl BimetallicSize(CConductorType* type)
{
    CConductorSize_Bmtl s(type);
    FillCommon(s);
    s.m_sMainMaterial = "COPPER_CON";
    s.m_sCoreMaterial = "STEEL_CON";
    s.m_nMainStrands = 3;
    s.m_nCoreStrands = 4;
    s.m_dDiameter = 0.011;
    s.m_dMainStrandDia = 0.0041;
    s.m_dCoreStrandDia = 0.0042;
    s.m_dCladThickness = 0.000123456789;
    return s;
}

CConductorSize_Opgw GroundWireSize(CConductorType* type)
{
    CConductorSize_Opgw s(type);
    FillCommon(s);
    s.m_sMainMaterial = "ALUMINUM_CON";
    s.m_sCoreMaterial = "STEEL_CON";
    s.m_nMainStrands = 24;
    s.m_nCoreStrands = 6;
    s.m_nTubes = 2;
    s.m_dDiameter = 0.0152;
    s.m_dMainStrandDia = 0.003;
    s.m_dCoreStrandDia = 0.0025;
    s.m_dTubeDia = 0.0031;
    // The core cladding and the tube wall differ because both go on one THICKNESS line, where the
    // tube wall comes first.
    s.m_dCoreCladThickness = 0.0002;
    s.m_dTubeWallThickness = 0.0003;
    return s;
}

TEST_F(ConductorSizes, EveryKindReadsBackWhatItWrote)
{
    CConductorSize_Strn strn = StrandedSize(&type);
    // The cast is unchecked and is valid only if the reader made the same kind. ExpectCommon
    // compares m_iKind before the kind's own fields are used.
    auto* s = static_cast<CConductorSize_Strn*>(RoundTrip(strn));
    ASSERT_NE(s, nullptr);
    ExpectCommon(strn, *s, true);
    EXPECT_EQ(s->m_bCompacted, 1);
    EXPECT_EQ(s->m_nMainStrands, 26);
    EXPECT_EQ(s->m_nCoreStrands, 7);
    ExpectNear10(s->m_dDiameter, strn.m_dDiameter, "diameter");
    ExpectNear10(s->m_dCoreStrandDia, strn.m_dCoreStrandDia, "core strand");
    // Reading must also resolve the material name to the loaded material, not just store the text.
    EXPECT_EQ(s->m_pCoreMaterial, FindMaterial("STEEL_CON"));

    CConductorSize_Bmtl bmtl = BimetallicSize(&type);
    auto* b = static_cast<CConductorSize_Bmtl*>(RoundTrip(bmtl));
    ASSERT_NE(b, nullptr);
    ExpectCommon(bmtl, *b, true);
    ExpectNear10(b->m_dCladThickness, bmtl.m_dCladThickness, "cladding");
    EXPECT_EQ(b->m_bCompacted, 0);

    CConductorSize_Opgw opgw = GroundWireSize(&type);
    auto* o = static_cast<CConductorSize_Opgw*>(RoundTrip(opgw));
    ASSERT_NE(o, nullptr);
    ExpectCommon(opgw, *o, true);
    EXPECT_EQ(o->m_nTubes, 2);
    ExpectNear10(o->m_dTubeDia, opgw.m_dTubeDia, "tube");
    ExpectNear10(o->m_dCoreCladThickness, opgw.m_dCoreCladThickness, "core cladding");
    ExpectNear10(o->m_dTubeWallThickness, opgw.m_dTubeWallThickness, "tube wall");
    // The parts are main strands, core strands and tubes, in that order.
    EXPECT_EQ(o->GetStrandingText(), "24/6/2");

    CConductorSize_Pipe pipe(&type);
    FillCommon(pipe);
    pipe.m_dCoreArea = 0;
    pipe.m_sMainMaterial = "ALUMINUM_CON";
    pipe.m_dDiameter = 0.1;
    pipe.m_dWallThickness = 0.0061234;
    auto* p = static_cast<CConductorSize_Pipe*>(RoundTrip(pipe));
    ASSERT_NE(p, nullptr);
    ExpectCommon(pipe, *p, false);
    ExpectNear10(p->m_dWallThickness, pipe.m_dWallThickness, "wall");
    std::string text = ReadWritten("round.txt");
    // A tube's THICKNESS line follows its DIAMETER line directly and has one value, whereas the
    // optical ground wire's has two.
    EXPECT_NE(text.find("\tDIAMETER 1.000000000e-01\n\tTHICKNESS 6.123400000e-03\n"), std::string::npos);
    EXPECT_EQ(text.find("STRENGTH"), std::string::npos);

    CConductorSize_Ncyl ncyl(&type);
    FillCommon(ncyl);
    ncyl.m_dCoreArea = 0;
    ncyl.m_sMainMaterial = "STEEL_CON";
    ncyl.m_iShape = 2;
    double dims[4] = {0.14, 0.2, 0.012, 0.018};
    std::copy(dims, dims + 4, ncyl.m_dSectionDim);
    auto* n = static_cast<CConductorSize_Ncyl*>(RoundTrip(ncyl));
    ASSERT_NE(n, nullptr);
    ExpectCommon(ncyl, *n, false);
    EXPECT_EQ(n->m_iShape, 2);
    for (int i = 0; i < 4; ++i) ExpectNear10(n->m_dSectionDim[i], dims[i], "section");
    text = ReadWritten("round.txt");
    // The AREA line keeps its second value even where there is no core, but the MATERIALS line
    // names just the one material.
    EXPECT_NE(text.find("\tAREA 6.744276547e-05 0.000000000e+00\n\tMATERIALS STEEL_CON\n"), std::string::npos);
    EXPECT_EQ(text.find("DIAMETER"), std::string::npos);
}

// The stranded blocks byte for byte: stored type files depend on their line order and value counts, and
// reading a block and writing it again gives the same text.
TEST_F(ConductorSizes, StrandedBlocksKeepTheirTextExactly)
{
    // These four lines are common to the three stranded kinds. AREA holds main then core,
    // RESISTANCE holds Rdc then Rac, and REACTANCE holds XL, XC and GMR.
    const std::string catalogue =
        "\tAREA 6.744276547e-05 1.234567891e-06\n"
        "\tAMPACITY 1.755000000e+02\n"
        "\tRESISTANCE 2.660040324e-04 2.667123456e-04\n"
        "\tREACTANCE 3.260980777e-04 1.930075406e+08 4.033545400e-03\n";
    const std::string strength = "\tWEIGHT 6.116000000e-01\n\tSTRENGTH 1.234567800e+04 1.250000000e-01\n";

    CConductorSize_Strn strn = StrandedSize(&type);
    CConductorSize_Bmtl bmtl = BimetallicSize(&type);
    CConductorSize_Opgw opgw = GroundWireSize(&type);
    opgw.m_bCompacted = 1;
    opgw.m_sMainMaterial = "";  // written as "-"

    struct Case {
        CConductorSize* size;
        std::string text;
    };
    // The third STRAND_DIA value depends on the kind: cladding thickness for BMTL, tube diameter
    // for OPGW, and none for STRN. A reader that treated the kinds alike would put a tube diameter
    // into the cladding.
    const Case cases[] = {
        {&strn,
         "CONDUCTOR_SIZE_STRN 2/0\n{\n\tGAUGE 0\n\tMATERIALS ALUMINUM_CON STEEL_CON\n\tDIAMETER 2.814320000e-02\n" +
             catalogue + "\tNUM_STRANDS 26 7\n\tSTRAND_DIA 4.413250000e-03 3.432810000e-03\n" + strength +
             "\tCOMPACTED_STRANDS\n}\n"},
        {&bmtl,
         "CONDUCTOR_SIZE_BMTL 2/0\n{\n\tGAUGE 0\n\tMATERIALS COPPER_CON STEEL_CON\n\tDIAMETER 1.100000000e-02\n" +
             catalogue + "\tNUM_STRANDS 3 4\n\tSTRAND_DIA 4.100000000e-03 4.200000000e-03 1.234567890e-04\n" +
             strength + "}\n"},
        {&opgw, "CONDUCTOR_SIZE_OPGW 2/0\n{\n\tGAUGE 0\n\tMATERIALS - STEEL_CON\n\tDIAMETER 1.520000000e-02\n" +
                    catalogue +
                    "\tNUM_STRANDS 24 6 2\n\tSTRAND_DIA 3.000000000e-03 2.500000000e-03 3.100000000e-03\n"
                    "\tTHICKNESS 3.000000000e-04 2.000000000e-04\n" +
                    strength + "\tCOMPACTED_STRANDS\n}\n"},
    };
    for (const Case& c : cases) {
        // The keyword table is indexed by m_iKind, so its order must match the kind numbers.
        SCOPED_TRACE(kConductorBlockKeywords[c.size->m_iKind]);
        CConductorSize* back = RoundTrip(*c.size);
        EXPECT_EQ(ReadWritten("round.txt"), c.text);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_iKind, c.size->m_iKind);
        // The size just read goes to a file of its own. If reading lost or altered a value, this
        // second text would differ from the first.
        ASSERT_TRUE(WriteBlock(*back, "again.txt"));
        EXPECT_EQ(ReadWritten("again.txt"), c.text);
    }
}

TEST_F(ConductorSizes, BlockReadingCases)
{
    // Lower-case keywords and the brace line are ignored; commas separate like blanks.
    auto* s = static_cast<CConductorSize_Strn*>(
        ReadBlocks("CONDUCTOR_SIZE_STRN A\n{\n\tdiameter 5\n\tDIAMETER 0.01\n\tAREA 1e-5,2e-6\n\tGAUGE 1.9\n"
                   "\tNUM_STRANDS 7x 0\n\tMATERIALS COPPER_CON\n}\n"));
    ASSERT_NE(s, nullptr);
    // Had the lower-case keyword been accepted, or the first line won, this would be 5.
    EXPECT_DOUBLE_EQ(s->m_dDiameter, 0.01);
    EXPECT_DOUBLE_EQ(s->m_dMainArea, 1e-5);
    EXPECT_DOUBLE_EQ(s->m_dCoreArea, 2e-6);
    // The fraction is cut off, not rounded: 1.9 gives 1.
    EXPECT_EQ(s->m_iGauge, 1);
    // A number is read up to the first character that does not belong to it, so "7x" gives 7.
    EXPECT_EQ(s->m_nMainStrands, 7);

    // A tube without its wall takes the wall of its area.
    auto* p = static_cast<CConductorSize_Pipe*>(
        ReadBlocks("CONDUCTOR_SIZE_PIPE T\n{\n\tDIAMETER 0.1\n\tAREA 0.002\n\tMATERIALS ALUMINUM_CON\n}\n"));
    ASSERT_NE(p, nullptr);
    // Solving area = π(R² − r²) for the hole gives r = √(0.0025 − 0.000637) = 0.04317 m, which
    // leaves a wall of 0.00683 m.
    EXPECT_NEAR(p->m_dWallThickness, 0.05 - std::sqrt(0.0025 - 0.002 / kPi), 1e-12);
    EXPECT_NEAR(p->m_dWallThickness, 0.006833, 1e-6);
    // An area that fills the circle makes a solid rod, not a wall of nothing.
    p = static_cast<CConductorSize_Pipe*>(ReadBlocks("CONDUCTOR_SIZE_PIPE T\n{\n\tDIAMETER 0.1\n\tAREA 0.01\n}\n"));
    ASSERT_NE(p, nullptr);
    // Here 0.01/π = 0.00318 exceeds R² = 0.0025, so the root would be of a negative number. The
    // wall becomes the full radius instead.
    EXPECT_DOUBLE_EQ(p->m_dWallThickness, 0.05);

    auto* n = static_cast<CConductorSize_Ncyl*>(
        ReadBlocks("CONDUCTOR_SIZE_NCYL N\n{\n\tSECTION_DIMENSIONS 0.1 0.2\n\tCONDUCTOR_SHAPE 1\n}\n"));
    ASSERT_NE(n, nullptr);
    EXPECT_DOUBLE_EQ(n->m_dSectionDim[0], 0.1);
    EXPECT_DOUBLE_EQ(n->m_dSectionDim[1], 0.2);
    // The line gave two of the four dimensions, and the other two keep their default of 0.05.
    EXPECT_DOUBLE_EQ(n->m_dSectionDim[2], 0.05);
    EXPECT_DOUBLE_EQ(n->m_dSectionDim[3], 0.05);
    EXPECT_EQ(n->m_iShape, 1);
}

TEST_F(ConductorSizes, UserPropertyOnlyInTheDevelopmentLayout)
{
    const std::string block = "CONDUCTOR_SIZE_STRN A\n{\n\tUSER_PROP\n}\n";
    // Outside the development layout the reader ignores the USER_PROP line, and the rest of the
    // block is still read.
    EXPECT_EQ(ReadBlocks(block)->m_bUserProp, 0);
    // A global switch that the reader and the writer both consult, so it must be set before the
    // block is read.
    g_bDevelopmentLayout = 1;
    CConductorSize* s = ReadBlocks(block);
    EXPECT_EQ(s->m_bUserProp, 1);
    ASSERT_TRUE(WriteBlock(*s, "skip.txt", true));
    // With skipUserProp set, a size marked as user property is left out entirely: the file is
    // created but stays empty.
    EXPECT_EQ(ReadData("skip.txt"), "");
    g_bDevelopmentLayout = 0;
    // The copy still carries the flag set to 1, so what follows shows that the writer drops it
    // when the layout is off. Copying also detaches the size from the type, whose sizes the next
    // read replaces.
    CConductorSize_Strn copy(*static_cast<CConductorSize_Strn*>(s));
    EXPECT_EQ(RoundTrip(copy)->m_bUserProp, 0);
    EXPECT_EQ(ReadData("round.txt").find("USER_PROP"), std::string::npos);
}

// The empty name is written as "-". Without that placeholder the line would be "MATERIALS
// STEEL_CON", and steel would come back as the main material.
TEST_F(ConductorSizes, EmptyMainMaterialKeepsItsPlaceOnTheLine)
{
    CConductorSize_Strn s(&type);
    s.m_sName = "X";
    s.m_sCoreMaterial = "STEEL_CON";
    CConductorSize* back = RoundTrip(s);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_sMainMaterial, "");
    EXPECT_EQ(back->m_sCoreMaterial, "STEEL_CON");
    EXPECT_EQ(back->m_pMainMaterial, nullptr);
}

TEST_F(ConductorSizes, CutOffBlocksAreDroppedAndNeverMerged)
{
    ReadBlocks(
        "CONDUCTOR_SIZE_STRN A\n{\n\tDIAMETER 0.01\n"
        "CONDUCTOR_SIZE_STRN B\n{\n\tDIAMETER 0.02\n}\n"
        "CONDUCTOR_SIZE_PIPE C\n{\n\tDIAMETER 0.03\n");
    // A is cut off by the header of B and C by the end of the file, so B alone has its closing
    // brace. Its radius of 0.01 is half its own diameter of 0.02; A's diameter would have given
    // 0.005.
    ASSERT_EQ(type.m_vpSizes.size(), 1u);
    EXPECT_EQ(type.m_vpSizes[0]->m_sName, "B");
    EXPECT_DOUBLE_EQ(type.m_vpSizes[0]->GetRadius(), 0.01);
}

// The defaults depend on the type's name, so it must be set before the block is read. They are
// filled in as names and also resolved to materials.
TEST_F(ConductorSizes, DefaultMaterialsFillEveryKind)
{
    type.m_sName = "ACSR";
    auto* s = ReadBlocks("CONDUCTOR_SIZE_STRN A\n{\n}\n");
    EXPECT_EQ(s->m_sMainMaterial, "ALUMINUM_CON");
    EXPECT_EQ(s->m_sCoreMaterial, "STEEL_CON");
    EXPECT_EQ(s->m_pCoreMaterial, FindMaterial("STEEL_CON"));
    type.m_sName = "PLAIN";
    s = ReadBlocks("CONDUCTOR_SIZE_BMTL A\n{\n}\n");
    EXPECT_EQ(s->m_sMainMaterial, "");
    EXPECT_EQ(s->m_pMainMaterial, nullptr);
    type.m_sName = "STL_PIPE";
    s = ReadBlocks("CONDUCTOR_SIZE_PIPE A\n{\n}\n");
    EXPECT_EQ(s->m_sMainMaterial, "STEEL_CON");
    // A default may cover the main material alone, and the core name then stays empty.
    EXPECT_EQ(s->m_sCoreMaterial, "");
}

// A zero count is left out together with its slash, and with no strands at all the text is empty.
TEST_F(ConductorSizes, StrandingTextsAndTheDefaultSection)
{
    CConductorSize_Strn s(&type);
    s.m_nMainStrands = 26;
    s.m_nCoreStrands = 7;
    EXPECT_EQ(s.GetStrandingText(), "26/7");
    s.m_nCoreStrands = 0;
    EXPECT_EQ(s.GetStrandingText(), "26");
    s.m_nMainStrands = 0;
    EXPECT_EQ(s.GetStrandingText(), "");
    CConductorSize_Opgw o(&type);
    o.m_nMainStrands = 24;
    o.m_nTubes = 1;
    // There are no core strands here, so the 1 after the slash is the tube count.
    EXPECT_EQ(o.GetStrandingText(), "24/1");
    CConductorSize_Ncyl n(&type);
    EXPECT_DOUBLE_EQ(n.m_dMainArea, 0.0025);
    EXPECT_NEAR(n.GetRadius(), std::sqrt(0.25 / kPi), 1e-12);
    EXPECT_NEAR(n.GetRadius(), 0.2821, 1e-4);
}

TEST_F(ConductorSizes, DestroyingThroughTheBaseRunsTheKindsDestructor)
{
    // The type owns its sizes through base pointers.
    std::unique_ptr<CConductorSize> p(type.CreateSize(CConductorSize::kOpgw));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_iKind, CConductorSize::kOpgw);
    // Deleting a derived size through a base pointer is undefined behaviour unless the base
    // destructor is virtual.
    EXPECT_TRUE(std::has_virtual_destructor<CConductorSize>::value);
    // A number that is no kind gives null, not some default kind, so callers must check the
    // result.
    EXPECT_EQ(type.CreateSize(5), nullptr);
}

}  // namespace
