/*
 * Puts the engine's results into its report windows and takes those windows down again. The
 * resistance matrix is first copied, with its names and titles, into a display holder, whose
 * Refresh then writes it to the form; the current table is written straight into the results form.
 * Both work from the list of active sections, so row i stands for section i in either table. On
 * closing, forms are cut loose from their owners before they are finished.
 */
#include "MatrixDisplay.h"

#include "ComponentSection.h"
#include "ConduitFEA.h"
#include "MatrixViewer.h"
#include "common/NumberFormat.h"
#include "forms/Dialog.h"
#include "forms/EditTable.h"
#include "forms/Pinax.h"
#include "forms/TextBox.h"

// The callback and user data go first, so that finishing the form cannot call back into an object
// being destroyed.
CMatrixDisplay::~CMatrixDisplay()
{
    if (m_pForm) {
        m_pForm->m_pOnClose = nullptr;
        m_pForm->m_pUserData = nullptr;
        m_pForm->Finish();
    }
}

void CMatrixDisplay::Refresh()
{
    if (!m_pForm) return;
    // The order matches the text box ids: 0 is the title, 1 the subtitle.
    const CString* texts[] = {&m_sTitle, &m_sSubtitle};
    for (int id = 0; id < 2 && id < m_pForm->m_nTextBoxes; ++id) {
        m_pForm->m_vTextBoxes[id]->m_sText = *texts[id];
        m_pForm->m_vTextBoxes[id]->Redraw(0);
    }
    const int rows = m_cMatrix.nRows, columns = m_cMatrix.nCols;
    // An empty matrix leaves the table as it was; the texts above are already updated.
    if (rows < 1 || columns < 1 || m_pForm->m_nPinaxes < 1) return;
    CxPinax* table = m_pForm->m_vPinaxes[0];
    table->SetSize(rows, columns);
    for (int i = 0; i < rows; ++i) {
        if (i < static_cast<int>(m_vRowNames.size())) table->m_vRowLabel[i] = m_vRowNames[i];
        // Cells are stored row by row: in a table of 3 columns, row 2 begins at cell 6.
        for (int j = 0; j < columns; ++j) table->m_vCell[j + i * columns] = FormatNumberFixed(m_cMatrix[i][j]);
    }
    for (int j = 0; j < columns && j < static_cast<int>(m_vColumnNames.size()); ++j)
        table->m_vColumnHeader[j] = m_vColumnNames[j];
    table->Redraw(0);
}

// The holder's members are filled even when it has no form; Refresh then simply returns.
void CConduitFEA::ShowResistanceMatrix()
{
    if (!m_pMatrixDisplay) return;
    CMatrixDisplay& d = *m_pMatrixDisplay;
    if (d.m_pForm) d.m_pForm->ShowWindow(SW_SHOW);
    const int n = m_cMatrixR.nRows;
    d.m_cMatrix.Resize(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) d.m_cMatrix[i][j] = 1000 * m_cMatrixR[i][j];
    d.m_vRowNames.clear();
    for (int i = 0; i < n && i < static_cast<int>(m_vActiveSections.size()); ++i) {
        const CComponentSection* c = m_vActiveSections[i];
        d.m_vRowNames.push_back(c->m_iElementType == CComponentSection::kConduit ? CString("Conduit")
                                                                                 : c->m_sPhaseName);
    }
    // Rows and columns stand for the same sections, so one list of names serves both.
    d.m_vColumnNames = d.m_vRowNames;
    d.m_sTitle = "Resistance Matrix (milliOhms/m)";
    d.m_sSubtitle = m_sMatrixSubtitle;
    d.Refresh();
}

void CConduitFEA::UpdateCurrentTable()
{
    if (!m_pResultsForm || m_pResultsForm->m_nEditTables < 1) return;
    CxEditTable* table = m_pResultsForm->m_vEditTables[0];
    const int n = static_cast<int>(m_vActiveSections.size());
    table->SetSize(n);
    for (int i = 0; i < n; ++i) {
        const CComponentSection* c = m_vActiveSections[i];
        const int base = i * table->m_nColumns;
        if (table->m_nColumns > 0) table->m_vCell[base] = FormatString("%.2f", c->m_dAssignedCurrent);
        // Only element types 1 and 2 get a size and phase; for others the second cell is not
        // written here.
        if (table->m_nColumns > 1 && (c->m_iElementType == 1 || c->m_iElementType == 2))
            table->m_vCell[base + 1] =
                FormatString("%s, Phase %s", c->m_sSizeName.GetString(), c->GetPhaseLetter().GetString());
    }
    // The rows may now stand for other sections, so the old selection and scroll position are
    // dropped.
    table->m_iSelRow = table->m_iSelCol = -1;
    table->m_iFirstRow = 0;
    table->UpdateScrollInfo();
    table->Redraw(0);
}

// The pointers are nulled after deletion, so a second call does nothing and ShowResistanceMatrix
// returns at once.
void CConduitFEA::CloseWindows()
{
    delete m_pMatrixDisplay;
    m_pMatrixDisplay = nullptr;
    delete m_pMatrixViewer;
    m_pMatrixViewer = nullptr;
    if (m_pAlgControlForm) {
        // Closing with the engine: nothing is read back into a dying engine.
        m_pAlgControlForm->m_pOnClose = nullptr;
        m_pAlgControlForm->m_pUserData = nullptr;
        m_pAlgControlForm->Finish();
        m_pAlgControlForm = nullptr;
    }
}
