// Shared by the drawing tests of the cross-section: the GUI application (text is measured with real
// fonts), a recording context with a viewport on it, and the records of one kind.
#pragma once

#include "fea/Viewport.h"
#include "platform/qt/App.h"
#include "platform/qt/DC.h"

#include <gtest/gtest.h>

#include <vector>

class RecordingView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::InitGui(); }
    void SetUp() override
    {
        m_dc.CreateRecording(400, 300);
        m_view.m_pDC = &m_dc;
        m_view.m_rcScreen = RECT{0, 0, 400, 300};
    }
    std::vector<DCRecord> Records(const char* op) const
    {
        std::vector<DCRecord> out;
        for (const DCRecord& r : m_dc.GetRecords())
            if (r.op == op) out.push_back(r);
        return out;
    }
    CDC m_dc;
    CViewport m_view;
};
