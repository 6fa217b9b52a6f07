// The configuration file: the study's inputs, the program-wide settings and the engine's settings,
// then one section block per component. Values from the file are outside input: each is taken only
// when its line carries it, it is a number and it lies within the bounds the program can work with;
// otherwise the value already held stays, and the start-up names it. Values are written with the digits
// that read back as the values held.
#include "SingleCircuitStudy.h"

#include "AppSettings.h"
#include "MainWindow.h"
#include "common/DataFiles.h"
#include "common/NumberFormat.h"
#include "common/ProgramUtilities.h"
#include "common/SettingLine.h"
#include "fea/ComponentSection.h"
#include "fea/ConduitFEA.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <cstdarg>
#include <functional>
#include <string>

namespace {

constexpr const char* kConfigFileName = "SingleCircuitConfig.ORVA";
constexpr int kMaxFields = 64;

bool IsDisplayQuantity(int q) { return CConduitFEA::IsDisplayQuantity(q); }

// One keyword line, ending in CR LF on disk.
void PutLine(CStdioFile& file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void PutLine(CStdioFile& file, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    CString s;
    s.FormatV(fmt, args);
    va_end(args);
    file.WriteString(s + "\r\n");
}

// A real value in the line's layout, with the digits that read back as the value held.
CString Real(double v, int decimals) { return FormatRoundTrip(v, decimals); }

void ReadLayers(CSettingLine& values, CConduitFEA& fea)
{
    int nL = fea.m_nConductorLayers, nW = fea.m_nWallLayers, nI = fea.m_nInsulationLayers;
    const bool conductor = values.TakeInt(1, "conductor layers", 1, CConduitFEA::kMaxRadialWidths, nL);
    values.TakeInt(2, "wall layers", 1, CConduitFEA::kMaxWallLayers, nW);
    const bool insulation = values.TakeInt(3, "insulation layers", 0, CConduitFEA::kMaxRadialWidths, nI);
    fea.m_nWallLayers = nW;
    // The conductor mesh has room for this many radial widths in all.
    if (nL + nI <= CConduitFEA::kMaxRadialWidths) {
        fea.m_nConductorLayers = nL;
        fea.m_nInsulationLayers = nI;
    } else if (conductor && insulation) {
        values.Refuse(
            3, "insulation layers",
            FormatString("with %d conductor layers passes %d radial widths", nL, CConduitFEA::kMaxRadialWidths),
            FormatString("%d and %d", fea.m_nConductorLayers, fea.m_nInsulationLayers));
    }
}

}  // namespace

CString CSingleCircuitStudy::ConfigCopyPath() const { return m_sConfigPath + ".bak"; }

bool CSingleCircuitStudy::ReadConfiguration()
{
    m_sConfigPath = GetConfigFolder() + kConfigFileName;
    // The file is read again when the main window opens: the same findings are shown once.
    auto isNew = [this](const CString& text) {
        return m_shownConfigDamage.insert(std::hash<std::string>()(text.str())).second;
    };
    CStdioFile file;
    if (!file.Open(m_sConfigPath, CFile::modeRead | CFile::typeText)) {
        // A missing file is the first start: silent. Anything else is named, and the defaults stay.
        if (file.OpenFoundNothing()) return false;
        // What is there but cannot be read (a pipe, a device, a link that leads nowhere it may go) cannot be
        // copied either: it is left as it stands.
        m_bLeaveConfig = true;
        const CString text = file.GetOpenFailure() +
                             ": the settings start from their defaults\r\n\r\nThe file is left as it is: the settings "
                             "will not be saved over it.";
        if (isNew(text)) AfxMessageBox(text, MB_OK);
        return false;
    }
    CString tooLarge;
    if (IsDataFileTooLarge(file, tooLarge)) {
        // Not copied (it may be gigabytes): the save renames it, provided it is still this file then; a link
        // stays a link, as a save through it keeps it. A read-only file is left as it is, as a smaller one.
        const bool readOnly = IsReadOnlyToWrites(m_sConfigPath);
        m_bMoveConfigAside = !readOnly && file.GetIdentity(m_configAside);
        const CString text =
            tooLarge + (readOnly ? CString("\r\n\r\nThe file is read-only and is left as it is: the settings will not "
                                           "be saved over it.")
                        : m_bMoveConfigAside
                            ? "\r\n\r\nThe file is kept as " + ConfigCopyPath() + " when the settings are next saved."
                            : CString());
        if (isNew(text)) AfxMessageBox(text, MB_OK);
        return false;
    }
    CFindings findings;
    int lineNo = 0;
    // A conductor centre the drawing cannot show (beyond the largest model region about the conduit)
    // would leave every component invisible: the centre held before the block stays.
    // A file that ends inside a block was cut short: what followed the block is missing.
    bool cutInBlock = false, ended = false;
    auto readBlock = [&](CComponentSection* c, const char* block) {
        const int from = lineNo;
        bool closed = false, fileEnd = false;
        c->ReadSection(file, &findings, &lineNo, &closed, &fileEnd);
        ended = ended || fileEnd;
        if (closed) return;
        cutInBlock = true;
        findings.Add(FormatString("Line %d: the file ends inside the %s block of line %d: it is cut short", lineNo,
                                  block, from));
    };
    auto readConductor = [&](CComponentSection* c, const char* block) {
        const double x = c->m_dCenterX, y = c->m_dCenterY;
        readBlock(c, block);
        const double reach = CConduitFEA::kMaxUniverseRadius;
        if (std::fabs(c->m_dCenterX) <= reach && std::fabs(c->m_dCenterY - m_dOriginY) <= reach) return;
        findings.Add(
            FormatString("%s: centre %g, %g lies outside the drawing (more than %g m from the conduit centre): "
                         "not used",
                         block, c->m_dCenterX, c->m_dCenterY - m_dOriginY, reach));
        c->m_dCenterX = x;
        c->m_dCenterY = y;
    };

    CConduitFEA& fea = *m_pFea;
    const CSettingRange frequency{CConduitFEA::kMinBaseFrequency, CConduitFEA::kMaxBaseFrequency};
    // The study's inputs take the ranges of typed input, the engine's settings the engine's own.
    const CSettingRange positiveCurrent{0, mainwin::kLargestCurrent, true, true};
    CString line;
    CString f[kMaxFields];
    while (file.ReadString(line)) {
        ++lineNo;
        if (!line.IsEmpty() && line[0] == '!') continue;
        // A NUL or another control byte would only split a value in two: the line cannot be trusted.
        if (HasNonTextBytes(line)) {
            findings.Add(FormatString("Line %d: bytes that are no text: line not used", lineNo));
            continue;
        }
        const int n = SplitTokens(line, f, kMaxFields);
        if (n == 0) continue;
        const CString& key = f[0];
        // A line short of its values is not used at all: each value is taken only when its setting can
        // have it, else the value held stays; either is named.
        CSettingLine v(f, n, lineNo, &findings, &line);
        if (key == "END") {
            ended = true;
            break;
        } else if (key == "UNIT_SYSTEM") {
            if (v.Has(1)) v.TakeInt(1, nullptr, 0, 1, g_iUnitSystem);
        } else if (key == "BASE_FREQUENCY") {
            if (v.Has(1)) v.TakeReal(1, nullptr, frequency, g_dBaseFrequency);
        } else if (key == "SPEECH_SYNTH") {
            if (v.Has(2)) {
                v.TakeInt(1, "voice", 0, 2, g_iSpeechVoice);
                v.TakeInt(2, "rate", 0, 2, g_iSpeechRate);
            }
        } else if (key == "SINGLE_CIRCUIT_MODE") {
            if (v.Has(1)) v.TakeInt(1, nullptr, kModeAllowableLength, kModeSourceFaultCurrent, m_iAnalysisMode);
        } else if (key == "ARC_VOLTAGE") {
            if (v.Has(1)) v.TakeReal(1, nullptr, mainwin::kArcVoltageRange, m_dArcVoltage);
        } else if (key == "OP_VOLTAGE") {
            if (v.Has(1)) v.TakeReal(1, nullptr, mainwin::kOperatingVoltageRange, m_dOperatingVoltage);
        } else if (key == "CONDUIT_LENGTH") {
            if (v.Has(1)) v.TakeReal(1, nullptr, mainwin::kConduitLengthRange, m_dConduitLength);
        } else if (key == "CURRENT_RANGE") {
            if (v.Has(2)) {
                v.TakeReal(1, "start", mainwin::kRangeStartRange, m_dCurrentStart);
                v.TakeReal(2, "step", mainwin::kRangeStepRange, m_dCurrentStep);
            }
        } else if (key == "OVCUR_DEV_RAT") {
            if (v.Has(2)) {
                v.TakeReal(1, "rating", mainwin::kRatingRange, m_dDeviceRating);
                v.TakeReal(2, "multiplier", mainwin::kMultiplierRange, m_dDeviceMultiplier);
            }
        } else if (key == "FEA_SPARSITY_OPTIONS") {
            if (v.Has(2)) {
                v.TakeInt(1, "ordering", 0, 1, fea.m_bSparsityOrdering);
                v.TakeInt(2, "pivoting", 0, 1, fea.m_bSparsityPivoting);
            }
        } else if (key == "FEA_INTERPOLATION") {
            if (v.Has(2)) {
                v.TakeInt(1, "interpolation", 0, 1, fea.m_bInterpolation);
                v.TakeInt(2, "permeability weighting", 0, 1, fea.m_bPermeabilityWeighting);
            }
        } else if (key == "FEA_EARTH_PATH") {
            if (v.Has(1)) v.TakeInt(1, nullptr, 0, 1, fea.m_bEarthPath);
        } else if (key == "FEA_VAR_PERM") {
            if (v.Has(1)) v.TakeInt(1, nullptr, 0, 1, fea.m_bVariablePermeability);
        } else if (key == "FEA_TRIANGULATION_TOL") {
            if (v.Has(1))
                v.TakeReal(1, nullptr, {CConduitFEA::kMinVertexTolerance, CConduitFEA::kMaxVertexTolerance},
                           fea.m_dVertexTolerance);
        } else if (key == "FEA_TRIANGULATION_LAYERS") {
            if (v.Has(3)) ReadLayers(v, fea);
        } else if (key == "FEA_TRIANGULATION_SLICES") {
            if (v.Has(2)) {
                v.TakeInt(1, "conductor slices", CConduitFEA::kMinSlices, CConduitFEA::kMaxConductorSlices,
                          fea.m_nConductorSlices);
                v.TakeInt(2, "conduit slices", CConduitFEA::kMinSlices, CConduitFEA::kMaxConduitSlices,
                          fea.m_nConduitSlices);
            }
        } else if (key == "FEA_EXT_TRIANGULATION") {
            if (v.Has(3)) {
                v.TakeInt(1, "growth mode", 0, 2, fea.m_iGrowthMode);
                v.TakeReal(2, "growth ratio", {CConduitFEA::kMinGrowthRatio, CConduitFEA::kMaxGrowthRatio},
                           fea.m_dGrowthRatio);
                v.TakeReal(3, "universe radius", {CConduitFEA::kMinUniverseRadius, CConduitFEA::kMaxUniverseRadius},
                           fea.m_dUniverseRadius);
            }
        } else if (key == "FEA_CURRENT_DENSITY") {
            if (v.Has(1)) v.TakeInt(1, nullptr, kUniformCurrent, kFilamentCurrents, fea.m_iCurrentDensity);
        } else if (key == "FEA_EXC_CURRENT") {
            if (v.Has(1)) v.TakeReal(1, nullptr, positiveCurrent, fea.m_dExcitationCurrent);
        } else if (key == "FEA_PERM_TOLERANCE") {
            if (v.Has(1))
                v.TakeReal(1, nullptr, {CConduitFEA::kMinPermTolerance, CConduitFEA::kMaxPermTolerance},
                           fea.m_dPermTolerance);
        } else if (key == "FEA_PLOT_OPTIONS") {
            if (v.Has(4)) {
                v.TakeIntIf(1, "quantity", IsDisplayQuantity, "is no quantity of the magnetic field",
                            fea.m_iDisplayQuantity);
                v.TakeInt(2, "component", kComponentMagnitude, kComponentAcross, fea.m_iLinePlotComponent);
                v.TakeInt(3, "path type", 0, 1, fea.m_iPathType);
                v.TakeInt(4, "keep range", 0, 1, fea.m_bKeepPlotRange);
            }
        } else if (key == "PHASE_CONDUCTOR") {
            readConductor(PhaseConductor(), "PHASE_CONDUCTOR");
        } else if (key == "GROUND_CONDUCTOR") {
            readConductor(GroundConductor(), "GROUND_CONDUCTOR");
        } else if (key == "CONDUIT") {
            readBlock(Conduit(), "CONDUIT");
        } else if (key[0] != '!') {
            // (A "!" after blanks is no comment line, but its writer meant one: it is passed over unnamed.)
            v.PassOver();
        }
    }
    // Every save ends the file with END: one without it was cut short (between two lines, or before its
    // first), and what followed is missing.
    if (!ended && !cutInBlock)
        findings.Add(lineNo == 0
                         ? CString("The file is empty: it is cut short")
                         : FormatString("Line %d: the file ends without its END line: it is cut short", lineNo));
    // Positions are shown relative to the conduit centre, which stays where the study puts it.
    Conduit()->m_dCenterX = 0;
    Conduit()->m_dCenterY = m_dOriginY;
    if (findings.IsEmpty()) {
        m_sConfigCopyFailure.Empty();
    } else {
        CString text = "Configuration File " + m_sConfigPath + "\r\n\r\n" + findings.GetText();
        if (isNew(text)) {
            // Kept now, from the bytes just read: a save of another instance of the program may replace
            // the file before this one saves.
            CString failure;
            m_sConfigCopyFailure.Empty();
            if (!CopyOpenFile(file, ConfigCopyPath(), failure)) m_sConfigCopyFailure = failure;
            text += m_sConfigCopyFailure.IsEmpty()
                        ? "\r\nThe file as it stands is kept as " + ConfigCopyPath() + "."
                        : "\r\nThe file could not be kept: " + failure + "\r\nThe settings will not be saved over it.";
            AfxMessageBox(text, MB_OK);
        }
    }
    file.Close();
    return true;
}

void CSingleCircuitStudy::WriteConfiguration()
{
    m_sConfigPath = GetConfigFolder() + kConfigFileName;
    // What the user saved is never replaced by what the reading made of it without a copy of it kept:
    // when that copy could not be made, the file could not be opened at all, or the user made it
    // read-only, the file stays as it is. Each report that closes saves: the refusal is shown once.
    auto notSaved = [this](const CString& why) {
        if (!m_bShownNotSaved) AfxMessageBox("The settings were not saved: " + why, MB_OK);
        m_bShownNotSaved = true;
    };
    if (m_bLeaveConfig) return notSaved(m_sConfigPath + " could not be read and is left as it is");
    if (!m_sConfigCopyFailure.IsEmpty())
        return notSaved(m_sConfigPath + " could not be kept as " + ConfigCopyPath() + "\r\n\r\n" +
                        m_sConfigCopyFailure);
    if (m_bMoveConfigAside) {
        // Renamed only while the path still leads to the file that was refused: another instance of the
        // program may have moved it and saved its own file there since.
        platform::FileIdentity now;
        CString failure;
        if (platform::GetFileIdentity(m_sConfigPath, now) && now == m_configAside &&
            !RenameWrittenFile(m_sConfigPath, ConfigCopyPath(), failure))
            return notSaved(m_sConfigPath + " could not be kept as " + ConfigCopyPath() + "\r\n\r\n" + failure);
        m_bMoveConfigAside = false;
    }
    // A save that fails says why (the path and the system's reason), once for each cause.
    auto cannotCreate = [this](const CString& failure) {
        if (m_shownSaveFailures.insert(failure.str()).second)
            AfxMessageBox("Cannot Create Data File: " + failure, MB_OK);
    };
    // Written to a temporary file that replaces the old one only when all of it was written.
    CStdioFile file;
    if (!file.Open(m_sConfigPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        if (file.RefusedToReplace())
            notSaved(file.GetOpenFailure() + " and is left as it is");
        else
            cannotCreate(file.GetOpenFailure());
        return;
    }
    const CConduitFEA& fea = *m_pFea;
    PutLine(file, "UNIT_SYSTEM %d", g_iUnitSystem);
    PutLine(file, "BASE_FREQUENCY %s", Real(g_dBaseFrequency, 4).GetString());
    PutLine(file, "SPEECH_SYNTH %d %d", g_iSpeechVoice, g_iSpeechRate);
    PutLine(file, "SINGLE_CIRCUIT_MODE %d", m_iAnalysisMode);
    PutLine(file, "ARC_VOLTAGE %s", Real(m_dArcVoltage, 3).GetString());
    PutLine(file, "OP_VOLTAGE %s", Real(m_dOperatingVoltage, 3).GetString());
    PutLine(file, "CONDUIT_LENGTH %s", Real(m_dConduitLength, 3).GetString());
    PutLine(file, "CURRENT_RANGE %s %s", Real(m_dCurrentStart, 3).GetString(), Real(m_dCurrentStep, 3).GetString());
    PutLine(file, "OVCUR_DEV_RAT %s %s", Real(m_dDeviceRating, 3).GetString(),
            Real(m_dDeviceMultiplier, 5).GetString());
    PutLine(file, "FEA_SPARSITY_OPTIONS %d %d", fea.m_bSparsityOrdering, fea.m_bSparsityPivoting);
    PutLine(file, "FEA_INTERPOLATION %d %d", fea.m_bInterpolation, fea.m_bPermeabilityWeighting);
    PutLine(file, "FEA_EARTH_PATH %d", fea.m_bEarthPath);
    PutLine(file, "FEA_VAR_PERM %d", fea.m_bVariablePermeability);
    PutLine(file, "FEA_TRIANGULATION_TOL %s", Real(fea.m_dVertexTolerance, 6).GetString());
    PutLine(file, "FEA_TRIANGULATION_LAYERS %d %d %d", fea.m_nConductorLayers, fea.m_nWallLayers,
            fea.m_nInsulationLayers);
    PutLine(file, "FEA_TRIANGULATION_SLICES %d %d", fea.m_nConductorSlices, fea.m_nConduitSlices);
    PutLine(file, "FEA_EXT_TRIANGULATION %d %s %s", fea.m_iGrowthMode, Real(fea.m_dGrowthRatio, 6).GetString(),
            Real(fea.m_dUniverseRadius, 6).GetString());
    PutLine(file, "FEA_CURRENT_DENSITY %d", fea.m_iCurrentDensity);
    PutLine(file, "FEA_EXC_CURRENT %s", Real(fea.m_dExcitationCurrent, 6).GetString());
    PutLine(file, "FEA_PERM_TOLERANCE %s", Real(fea.m_dPermTolerance, 6).GetString());
    PutLine(file, "FEA_PLOT_OPTIONS %d %d %d %d", fea.m_iDisplayQuantity, fea.m_iLinePlotComponent, fea.m_iPathType,
            fea.m_bKeepPlotRange);
    file.WriteString("PHASE_CONDUCTOR\r\n");
    PhaseConductor()->WriteSection(file);
    file.WriteString("GROUND_CONDUCTOR\r\n");
    GroundConductor()->WriteSection(file);
    file.WriteString("CONDUIT\r\n");
    Conduit()->WriteSection(file);
    file.WriteString("END\r\n");
    if (!file.Close()) cannotCreate(file.GetCloseFailure());
}
