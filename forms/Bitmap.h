// CxBitmap: an image file shown in a box (record kind 2), found beside the form file or in the data folder.
#pragma once

#include "Object.h"

class CxBitmap : public CxObject {
public:
    CxBitmap() { m_iKind = kKindBitmap; }
    CImage m_cImage;
    int m_iFitMode = 2;
    int m_iEdgeStyle = 5;
    int m_iStretchMode = 0;
    int m_bWhiteTransparent = 0;
    int m_bDataFolder = 0;
    CString m_sImageName;
    CString m_sImagePath;  // used unchanged instead of the folder rule when set

    bool ReadRecord(const short* rec) override;
    bool Draw(CDC* dc, CxTransform* t) override;
    bool LoadImage();
    void BlitImage(CDC* dc, int left, int right, int top, int bottom);
    static CString GetFolder(const CString& path);
    static CString GetDataFolder();
    // The data folder for a given program path (the rule GetDataFolder applies to the running program).
    static CString GetDataFolderOf(const CString& modulePath);
};
