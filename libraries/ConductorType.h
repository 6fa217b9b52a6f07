// A conductor type: a named family of conductor sizes, stored as one type file of the conductor library.
#pragma once

#include "platform/CString.h"

#include <vector>

class CConductorLib;
class CConductorSize;
class CFindings;
class CStdioFile;

// The key the size comparison sorts by (0 name, 1 main area, 2 radius, 3 AC resistance, other ampacity);
// every caller sets it right before sorting.
extern int g_iSizeSortKey;

// True when the upper-cased name contains any of the words (a list ended by a null entry).
bool NameContainsAny(const CString& name, const char* const* words);

class CConductorType {
public:
    explicit CConductorType(CConductorLib* library);
    ~CConductorType();
    CConductorType(const CConductorType&) = delete;
    CConductorType& operator=(const CConductorType&) = delete;

    // A new size of the kind (0..4), a copy of the template, or a conversion of it to another kind.
    CConductorSize* CreateSize(int kind, const CConductorSize* templ = nullptr);
    void ClearSizes();
    CConductorSize* FindSize(const CString& name) const;
    // Damage (a block cut off, lines that are no part of the format) is added to findings when given.
    // False, with no size kept, for a file of more sizes than a reader keeps (its finding added too).
    bool ReadFromFile(CStdioFile& file, CFindings* findings = nullptr);
    // Writes <current folder><name><extension>, replacing the old file only by a complete new one. A file
    // that would pass the readers' size limit is not written (tooLarge set when given): the old one stays.
    bool WriteToFile(const CString& extension, bool bSkipUserProp, bool* tooLarge = nullptr);
    // Number of sizes added; written tells whether the rewritten type file was committed, tooLarge whether
    // it was refused for its size.
    int MergeFrom(CConductorType* installation, bool* written = nullptr, bool* tooLarge = nullptr);
    // The merge's copies of the installation's new sizes, in memory only; compare records the differences
    // of the sizes both hold. Returns the number added.
    int AddSizesFrom(CConductorType* installation, bool compare);
    void SetDefaultMaterials(CString& mainMaterial, CString& coreMaterial) const;
    void SortSizes(int key);

    static bool CompareSizes(const CConductorSize* a, const CConductorSize* b);
    // A type name that may become a file name in the library folder: no separator, not "." or "..".
    static bool IsSafeFileTitle(const CString& name);

    CConductorLib* m_pLibrary;
    CString m_sName;
    CString m_sSelectedSize;
    CString m_sDescription;
    CConductorSize* m_pCurrentSize = nullptr;
    int m_bSortedByName = 0;
    int m_iViewGauge = -1;
    int m_iViewSortKey = -1;
    std::vector<CConductorSize*> m_vpSizes;
    std::vector<CConductorSize*> m_vpView;
};
