// Printing a form as a user does: Print clicked on the form's menu bar (or chosen as open says), then, in
// the toolkit's own print dialog, "Print to File (PDF)" chosen with the keys, the file's path typed and
// Print pressed with the mouse.
#pragma once

#include "forms/FormTypes.h"
#include "platform/qt/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// Returns the dialog as it showed when it opened. With shot and ORVA_SCREENSHOT_DIR set, the dialog is
// saved there as it opens (shot.png) and once the file is chosen (shot_file.png).
inline platform::test::PrintDialogView PrintThroughDialog(CDialog& form, const std::string& pdf,
                                                          const char* shot = nullptr,
                                                          const std::function<void()>& open = {})
{
    namespace pt = platform::test;
    struct State {
        pt::PrintDialogView seen;
        bool done = false;
        std::function<void()> drive;
    };
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    state->drive = [weak, pdf, shot] {
        auto s = weak.lock();
        if (!s || s->done) return;
        // The dialog may take a moment to come up (it asks the system for its printers): look again until
        // it shows or the click has returned without one, so that a late dialog is driven, never left open.
        if (!pt::ReadPrintDialog().open) {
            pt::Later(100, [weak] {
                if (auto again = weak.lock()) again->drive();
            });
            return;
        }
        s->done = true;
        s->seen = pt::ReadPrintDialog();
        const char* dir = std::getenv("ORVA_SCREENSHOT_DIR");
        auto save = [&](const char* suffix) {
            CImage image;
            if (shot && dir && pt::GrabPrintDialog(image)) image.Save(CString(dir) + "/" + shot + suffix + ".png");
        };
        save("");
        const bool chosen = pt::ChoosePrinter("Print to File (PDF)");
        EXPECT_TRUE(chosen) << "the print dialog offers no PDF file";
        const bool typed = chosen && pt::TypePrintFile(CString(pdf));
        EXPECT_TRUE(typed) << "the output file cannot be typed";
        save("_file");
        // Pressing Print after a failed step would print on whatever printer the dialog shows.
        EXPECT_TRUE(pt::PressPrintButton(typed));
    };
    pt::Later(100, [weak] {
        if (auto s = weak.lock()) s->drive();
    });
    if (open)
        open();
    else
        pt::ClickMenu(&form, ID_FORM_PRINT);
    state->done = true;
    EXPECT_TRUE(state->seen.open) << "no print dialog came up";
    return state->seen;
}
