// The conduit library: the trade sizes of the metallic conduits a study can use, one type per ".conduit"
// file of the data library, read once at start-up.
#pragma once

#include "platform/CString.h"

#include <functional>
#include <vector>

class CMaterial;
class CStdioFile;
class CxDialog;

class CConduitSize {
public:
    // Reads the body of one record up to its "}"; false with the reason in error. Each line read is
    // counted in lineCount when given. A line of no keyword of a record damages the record, which is read
    // on to its "}"; a "CONDUIT" line before that ends it damaged and sets nextRecord: that line opens
    // the next record.
    bool Read(CStdioFile& file, CString& error, int* lineCount = nullptr, bool* nextRecord = nullptr);

    CMaterial* m_pMaterial = nullptr;
    int m_iMaterialIndex = -1;
    CString m_sType;
    CString m_sSize;
    CString m_sMaterial;
    double m_dNominalDiameter = 0;
    double m_dInnerDiameter = 0;
    double m_dOuterDiameter = 0;
    double m_dTolerance = 0;
    double m_dResistance = 0;  // ohm/m
    // Set by Read when the record was read whole but holds dimensions no conduit can have, or bytes that
    // are no text; the type leaves such a record out.
    CString m_sDamage;
    // Set by Read: the lines a record needs that it lacks ("no SIZE line"); the record is kept, named.
    CString m_sMissing;
};

class CConduitType {
public:
    CConduitType() = default;
    ~CConduitType();
    CConduitType(const CConduitType&) = delete;
    CConduitType& operator=(const CConduitType&) = delete;

    bool ReadFile(const CString& path);
    bool ResolveMaterials(CString& message);

    CString m_sName;
    std::vector<CConduitSize*> m_vpSizes;
};

class CConduitLib {
public:
    CConduitLib() = default;
    ~CConduitLib();
    CConduitLib(const CConduitLib&) = delete;
    CConduitLib& operator=(const CConduitLib&) = delete;

    void Clear();
    // 1 by outer diameter, 2 by size name; every type's sizes.
    void SortSizes(int mode);
    // The selection form's size table: the sizes of the type selected in table 0, in the units of the
    // checked unit button.
    void FillSizeTable(CxDialog* form);

    CString m_sSelectedSize;
    CString m_sSelectedType;
    std::vector<CConduitType*> m_vpTypes;  // in file-name order
    // Speaks a text, cutting off what is still being spoken; set by the application when a voice is on.
    std::function<void(const CString& text)> m_fnSpeak;
};

extern CConduitLib g_cConduitLib;

// Start-up: loads every conduit file of the data library; 1 when every size found its material.
int LoadConduitLibrary();
CConduitSize* FindConduitSize(const CString& type, const CString& size);

// Metres per unit of a dimension's unit text (empty = metres); false for a unit it does not know.
bool ConduitDimensionFactor(const CString& unit, double& factor);
// Nominal diameter in inches from a trade size name's prefix ("2INCH(53)" -> 2), 0 when none matches.
double NominalInchesFromSizeName(const CString& size);
