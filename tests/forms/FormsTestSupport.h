// Shared by the forms tests: the GUI application, compiled fixtures written to a temporary folder, and a
// form loaded from them.
#pragma once

#include "TempDir.h"
#include "forms/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/qt/App.h"
#include "tools/qfmc/FormCompiler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Writes a form source compiled to a form file in the folder and returns its program path.
CString WriteForm(const TempDir& dir, const std::string& name, const std::string& source);
// Writes raw words as a form file.
CString WriteWords(const TempDir& dir, const std::string& name, const std::vector<int16_t>& words);
// The source of a fixture form of tests/forms/fixtures.
std::string FixtureSource(const std::string& file);
// The source of the test form with every item kind.
std::string AllItemsSource();
// The source of a fixture form of tests/forms/fixtures by file name.
std::string FixtureSource(const std::string& fileName);
// A header line and items: a small form source.
std::string FormSource(const std::string& items, const std::string& header = "form title=0 size=500 maxextent=300");

// A loaded form (not yet shown) from a source; messages are recorded, the screen is 1920 x 1080.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads a form from source into a heap form; false when LoadForm failed.
    bool Load(const std::string& source, CxDialog* form = nullptr);
    // Runs the loaded form modally, acts on it once its window is up, then closes it.
    void WhileOpen(const std::function<void()>& act);
    TempDir m_dir;
    std::unique_ptr<CRecordingMessageBox> m_boxes;
    CxDialog* m_form = nullptr;
    bool m_ownForm = true;
};
