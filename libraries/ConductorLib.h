// The conductor library: every conductor type of the data library, the start-up merge of installation type
// files, the substitution table and the model settings all conductor sizes share.
#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class CConductorType;
class CFindings;

struct CSizeSubstitution {
    CString m_sOld;
    CString m_sNew;
};

struct CTypeSubstitution {
    ~CTypeSubstitution();
    CString m_sOld;
    CString m_sNew;
    std::vector<CSizeSubstitution*> m_vpSizes;
};

class CConductorLib {
public:
    CConductorLib();
    ~CConductorLib();
    CConductorLib(const CConductorLib&) = delete;
    CConductorLib& operator=(const CConductorLib&) = delete;

    bool LocateLibrary();
    int MergeInstallationFiles();
    void ClearTypes();
    void ReadSubstitutionFile();
    bool LoadTypes(const CString& extension, std::vector<CConductorType*>& types);
    bool ListTypeFiles(std::vector<CString>& names, const CString& extension);
    void AddInstallDifference(const CString& text);
    void ReportInstallDifferences();
    CConductorType* FindType(const CString& name) const;
    void FilterTypesByGauge(int gauge);
    void SortAllSizesByName();
    static bool CompareTypeNames(const CConductorType* a, const CConductorType* b);
    void ClearSubstitutions();

    std::vector<CString> m_vsInstallDiffs;
    CString m_sConductorExt = ".conductor";
    CString m_sInstallExt = ".iconductor";
    CString m_sLibraryFolder;
    CString m_sCurrentFolder;
    CString m_sDataFolder;
    std::vector<CConductorType*> m_vpTypes;
    std::vector<CConductorType*> m_vpTypeView;
    std::vector<CTypeSubstitution*> m_vpSubstitutions;
    CString m_sCurrentType = "ACSR";
    CConductorType* m_pCurrentType = nullptr;
    int m_iSizeSortKey = 1;
    double m_dZoom = 1.0;
    double m_dRefFrequency = 60.0;
    int m_bExpandedModel = 1;
    int m_bAdjustedModel = 1;
    double m_dModelTolerance = 1.0;
    // Installation files the last merge could not write into the library (a read-only folder, a type file
    // that would not load): the next load of the library's types reads them directly and adds their sizes
    // to a type of the same name, so no type or size is lost for the run. (Merges refused for their size
    // are not among them.)
    std::vector<CString> m_vsUnmergedFiles;

private:
    // The listing with each file's real name on disk beside its type name.
    bool ListTypeFiles(std::vector<CString>& names, std::vector<CString>& files, const CString& extension);
    bool LoadTypes(const CString& extension, std::vector<CConductorType*>& types, std::vector<CString>* files);
    // One message of the findings, unless the same were shown before: a start-up reads the type files
    // more than once.
    void ReportDamage(const CFindings& findings);
    std::unordered_set<uint64_t> m_shownDamage;  // signatures of the findings shown
};

extern CConductorLib g_cConductorLib;

// Start-up step: folders, merge, substitution file and every type file.
void LoadConductorLibrary();
