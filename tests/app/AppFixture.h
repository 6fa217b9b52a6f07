// A temporary installation tree for the application tests, with the program-wide settings put back to
// their values at load before and after each test.
#pragma once

#include "app/AppSettings.h"
#include "common/ProgramUtilities.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline void ResetProgramSettings()
{
    g_iUnitSystem = 1;
    g_dBaseFrequency = 60.0;
    g_iSpeechVoice = 1;
    g_iSpeechRate = 1;
    g_sInstallRoot.Empty();
    g_bDevelopmentLayout = 1;
}

class InstallTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        std::filesystem::create_directories(tree.path() + "/APPS/ORVA");
        int dev = 0;
        ResolveInstallRootFromPath(CString(tree.programPath() + "orva"), g_sInstallRoot, dev);
        g_bDevelopmentLayout = dev;
    }
    void TearDown() override { ResetProgramSettings(); }

    static constexpr const char* kConfig = "APPS/ORVA/SingleCircuitConfig.ORVA";
    void WriteConfig(const std::string& text) { tree.write(kConfig, text); }
    std::string ReadConfig() const { return tree.read(kConfig); }

    TempDir tree;
};
