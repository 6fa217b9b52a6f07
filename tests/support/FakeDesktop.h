// A desktop's document opener and MIME database for a test: shell scripts named xdg-open and xdg-mime in a
// folder that is the whole PATH while the object lives, answering as xdg-utils do. Where no program shows
// the document, it fails with "no method available" (exit status 3); where one does, or a generic opener
// (run-mailcap, mimeopen, $BROWSER) takes the document although the desktop's database names none, it
// succeeds; where the viewer it starts runs in the foreground, it keeps running; a slow one answers three
// seconds late. Each script notes its arguments in a file of the folder. The folder is the same for the
// whole test program: the toolkit keeps the opener's path it found first (so an opener still running must
// have ended before the next object rewrites its script).
#pragma once

#include "TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

class FakeDesktop {
public:
    enum Answer {
        kNoViewer,      // no program for the document: the opener fails
        kViewer,        // a program shows the document: the opener succeeds
        kGeneric,       // the database names none, a generic opener takes it: the opener succeeds
        kViewerStays,   // the opener shows the document itself until it is closed: it keeps running
        kNoViewerLate,  // as kNoViewer, three seconds late (a loaded machine, a cold start)
        kViewerLate,    // as kViewer, three seconds late
        kNoOpener,      // no opener at all
    };

    explicit FakeDesktop(Answer answer)
    {
        const char* path = std::getenv("PATH");
        if (path) m_savedPath = path;
        for (const char* file : {"xdg-mime", "xdg-open", "xdg-mime.args", "xdg-open.args"})
            std::filesystem::remove(std::filesystem::path(Dir().path()) / file);
        // The database, as "xdg-mime query default application/pdf" answers: a program's entry, or nothing.
        std::string query = "#!/bin/sh\n" + Note("xdg-mime");
        if (answer == kViewer || answer == kViewerStays || answer == kViewerLate)
            query += "echo org.example.Viewer.desktop\n";
        std::string open = "#!/bin/sh\n" + Note("xdg-open");
        if (answer == kNoViewerLate || answer == kViewerLate) open += "/bin/sleep 3\n";
        switch (answer) {
        case kNoViewer:
        case kNoViewerLate: open += "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n"; break;
        case kViewerStays: open += "exec /bin/sleep 30\n"; break;
        default: break;
        }
        if (answer != kNoOpener) {
            Script("xdg-mime", query);
            Script("xdg-open", open);
        }
        setenv("PATH", Dir().path().c_str(), 1);
    }
    ~FakeDesktop()
    {
        if (m_savedPath)
            setenv("PATH", m_savedPath->c_str(), 1);
        else
            unsetenv("PATH");
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // The arguments a tool was started with, one a line; empty when it was not started (within waitMs).
    std::string Arguments(const std::string& tool, int waitMs = 0) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        const std::filesystem::path note = std::filesystem::path(Dir().path()) / (tool + ".args");
        while (!std::filesystem::exists(note) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Dir().read(tool + ".args");
    }

private:
    // The arguments noted whole: written aside, then moved into place.
    std::string Note(const std::string& tool) const
    {
        const std::string note = Dir().path() + "/" + tool + ".args";
        return "printf '%s\\n' \"$@\" > '" + note + ".part' && /bin/mv '" + note + ".part' '" + note + "'\n";
    }
    void Script(const std::string& name, const std::string& text) const
    {
        const std::string file = Dir().write(name, text);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

    static const TempDir& Dir()
    {
        static const TempDir dir;
        return dir;
    }
    std::optional<std::string> m_savedPath;
};
