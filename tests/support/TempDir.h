// A temporary folder for a test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Creates a uniquely named folder on construction and deletes it on destruction; write and read
// take names relative to it.
class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orva-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable buffer.
        char* p = ::mkdtemp(tmpl.data());
        m_path = p ? p : tmpl;
    }
    ~TempDir()
    {
        // With an error code remove_all doesn't throw for a filesystem error, which would
        // terminate the program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy's destructor would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // The folder as a program path: backslashes, ending in one.
    std::string programPath() const
    {
        std::string s = m_path + "/";
        // For example, /tmp/orva-test-a1b2c3/ becomes \tmp\orva-test-a1b2c3\.
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }
    std::string write(const std::string& rel, const std::string& text) const
    {
        std::filesystem::path p = std::filesystem::path(m_path) / rel;
        // ofstream creates no folders, so for "a/b.txt" folder a must exist first.
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string read(const std::string& rel) const
    {
        std::ifstream f(std::filesystem::path(m_path) / rel, std::ios::binary);
        // A file that can't be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

private:
    std::string m_path;
};
