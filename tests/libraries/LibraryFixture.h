// A temporary install root with the data-library folder, the program-wide layout values restored after each
// test, and every message box recorded.
#pragma once

#include "TempDir.h"
#include "common/ProgramUtilities.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture() : m_savedRoot(g_sInstallRoot), m_savedLayout(g_bDevelopmentLayout)
    {
        g_sInstallRoot = root.programPath().c_str();
        g_bDevelopmentLayout = 0;
        g_cMaterialLib.Clear();
        g_cConduitLib.Clear();
    }
    ~LibraryFixture() override
    {
        g_cConduitLib.Clear();
        g_cMaterialLib.Clear();
        g_sInstallRoot = m_savedRoot;
        g_bDevelopmentLayout = m_savedLayout;
    }

    // Writes a file of the data-library folder and returns its disk path.
    std::string WriteData(const std::string& name, const std::string& text) const
    {
        return root.write("APPS/ZUR/DataLib/" + name, text);
    }
    std::string ReadData(const std::string& name) const { return root.read("APPS/ZUR/DataLib/" + name); }
    // A file the program wrote, CR LF line ends checked and taken back to LF for comparisons.
    std::string ReadWritten(const std::string& name) const
    {
        std::string text = ReadData(name), lf;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name << ": a line end without CR at " << i;
            }
            if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') lf += text[i];
        }
        return lf;
    }
    CString DataPath(const std::string& name) const { return g_sInstallRoot + "APPS\\ZUR\\DataLib\\" + name.c_str(); }

    // Loads a material library from text (and writes nothing else).
    void LoadMaterials(const std::string& text)
    {
        WriteData("Materials.MLB", text);
        g_cMaterialLib.m_sLibraryPath = DataPath("Materials.MLB");
        g_cMaterialLib.Load();
    }

    TempDir root;
    CRecordingMessageBox boxes;

private:
    CString m_savedRoot;
    int m_savedLayout;
};

// Two conducting materials and an insulation, enough for conductor and conduit records to resolve.
inline const char* kBasicMaterials =
    "MATERIAL COPPER_CON\n{\n\tCONDUCTIVITY 5.8e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n\tRES_TEMP_COEF 0.00385\n}\n"
    "MATERIAL STEEL_CON\n{\n\tCONDUCTIVITY 5e6\n\tPERMITTIVITY 1\n\tPERMEABILITY 300\n\tRES_TEMP_COEF 0.005\n}\n"
    "MATERIAL ALUMINUM_CON\n{\n\tCONDUCTIVITY 3.5e7\n\tPERMITTIVITY 1\n\tPERMEABILITY 1\n\tRES_TEMP_COEF 0.004\n}\n"
    "MATERIAL SOIL\n{\n\tCONDUCTIVITY 100\n\tPERMITTIVITY 10\n\tPERMEABILITY 1\n}\n"
    "MATERIAL PVC\n{\n\tCONDUCTIVITY 1e-12\n\tPERMITTIVITY 8\n\tPERMEABILITY 1\n}\n";
