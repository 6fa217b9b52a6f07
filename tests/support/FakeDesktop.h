// A desktop's document opener and MIME database for a test: shell scripts named xdg-open and xdg-mime in a
// folder that is the whole PATH while the object lives, answering as xdg-utils do. Where no program shows
// PDF files, "xdg-mime query default application/pdf" prints nothing and succeeds, and xdg-open fails with
// "no method available" after it has started. Each script notes its arguments in a file of the folder.
// The folder is the same for the whole test program: the toolkit keeps the opener's path it found first.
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
        kNoViewer,    // the database names no program: the opener fails
        kViewer,      // the database names a program: the opener shows the document
        kQueryFails,  // the database cannot be asked (a broken desktop tool)
        kQueryHangs,  // the database does not answer
        kNoOpener,    // neither tool exists
    };

    explicit FakeDesktop(Answer answer)
    {
        const char* path = std::getenv("PATH");
        if (path) m_savedPath = path;
        for (const char* file : {"xdg-mime", "xdg-open", "xdg-mime.args", "xdg-open.args"})
            std::filesystem::remove(std::filesystem::path(Dir().path()) / file);
        if (answer != kNoOpener) {
            std::string query = "#!/bin/sh\n" + Note("xdg-mime") + "[ \"$1 $2\" = \"query default\" ] || exit 1\n";
            switch (answer) {
            case kViewer: query += "echo org.example.Viewer.desktop\n"; break;
            case kQueryFails:
                query +=
                    "echo \"xdg-mime: no method available for quering default application for '$3'\" >&2\n"
                    "exit 3\n";
                break;
            case kQueryHangs: query += "exec /bin/sleep 30\n"; break;
            default: break;
            }
            std::string open = "#!/bin/sh\n" + Note("xdg-open");
            if (answer != kViewer) open += "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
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
