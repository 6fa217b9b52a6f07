// An installation tree holding the data library staged beside the build (build/dist beside build/bench), with
// the material, conduit and conductor libraries loaded from it; removed with the process.
#pragma once

#include "common/ProgramUtilities.h"
#include "libraries/ConductorLib.h"
#include "libraries/Conduit.h"
#include "libraries/Material.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Builds a throwaway directory tree, copies the data files into it, points the global install root
// at it and loads the libraries into their globals. Callers go through Get and then check Ready,
// since a failed mkdtemp leaves the constructor early with nothing loaded.
class BenchInstallTree {
public:
    BenchInstallTree()
    {
        namespace fs = std::filesystem;
        // Two parent steps drop the program name and its directory: /b/build/bench/prog gives
        // /b/build/dist.
        const fs::path dist = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "dist";
        // mkdtemp overwrites the X's in place, so the template must be a writable string.
        std::string tmpl = (fs::temp_directory_path() / "orva-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        m_root = tmpl;
        const fs::path to = m_root / "APPS" / "ZUR" / "DataLib";
        fs::create_directories(to);
        fs::create_directories(m_root / "APPS" / "ORVA");
        // With ec, a missing source directory gives an empty loop instead of an exception;
        // copy_file still throws.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dist / "APPS" / "ZUR" / "DataLib", ec))
            if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
        std::string program = (m_root / "orva").string();
        for (char& c : program)
            if (c == '/') c = '\\';
        ResolveInstallRootFromPath(CString(program.c_str()), g_sInstallRoot, g_bDevelopmentLayout);
        LoadMaterialLibrary();
        LoadConduitLibrary();
        LoadConductorLibrary();
    }
    ~BenchInstallTree()
    {
        // The ec overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    BenchInstallTree(const BenchInstallTree&) = delete;
    BenchInstallTree& operator=(const BenchInstallTree&) = delete;
    bool Ready() const { return !g_cMaterialLib.m_vpMaterials.empty() && !g_cConduitLib.m_vpTypes.empty(); }

    // The one tree of the process.
    static BenchInstallTree& Get()
    {
        // Built on the first call and destroyed at normal process exit.
        static BenchInstallTree tree;
        return tree;
    }

private:
    std::filesystem::path m_root;
};
