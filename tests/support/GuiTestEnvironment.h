// Gives a test program the GUI and the registered form item kinds before its first test. The inline
// variable makes one environment per program, however many of its files include this.
#pragma once

#include "forms/ItemKinds.h"
#include "platform/qt/App.h"

#include <gtest/gtest.h>

class GuiTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform::InitGui();
        RegisterFormItemKinds();
    }
};

inline ::testing::Environment* const g_pGuiTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);
