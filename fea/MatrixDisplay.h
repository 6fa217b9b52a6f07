// The holder of a matrix report form: a title, a subtitle and a table of values with row and column names.
#pragma once

#include "numerics/CMatrix.h"
#include "platform/CString.h"

#include <vector>

class CxDialog;

class CMatrixDisplay {
public:
    CMatrixDisplay() = default;
    ~CMatrixDisplay();
    CMatrixDisplay(const CMatrixDisplay&) = delete;
    CMatrixDisplay& operator=(const CMatrixDisplay&) = delete;

    CxDialog* m_pForm = nullptr;  // text items 0 (title) and 1 (subtitle), table 0
    CMatrix m_cMatrix;
    CString m_sTitle;
    CString m_sSubtitle;
    std::vector<CString> m_vColumnNames;
    std::vector<CString> m_vRowNames;

    // The texts and the table from the members; nothing without a form.
    void Refresh();
};
