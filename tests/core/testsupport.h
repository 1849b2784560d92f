#pragma once

// Small fixtures shared by the core tests: a scratch folder, the tarvo executable run as a user runs it, and
// outlines written in the file format, and filter conditions.
#include "data/outlineitem.h"
#include "filters/filter.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A fresh folder under the temporary directory, removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tarvo-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] std::string Path(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes to name inside the folder and returns the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Writes bytes to any path.
    static void WriteTo(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    [[nodiscard]] std::size_t EntryCount() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(m_path), std::filesystem::directory_iterator()));
    }

private:
    std::string m_path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tarvo executable with arguments (already quoted for the shell), after any environment assignments,
// collecting both output streams.
inline RunResult RunTarvo(const std::string& arguments, const std::string& environment = "") {
    const TempDir scratch("tarvo-run");
    const std::string errPath = scratch.Path("stderr");
    const std::string command = environment + " '" + TARVO_EXE + "' " + arguments + " 2>'" + errPath + "'";
    RunResult run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(errPath);
    return run;
}

// An item element of the file format with a title, extra attributes and inner elements.
inline std::string ItemXml(const std::string& title, const std::string& attributes = "",
                           const std::string& inner = "") {
    return "<item " + attributes + "><title>" + title + "</title>" + inner + "</item>";
}

// A document root bound to its own dirty cell, filled from item elements, flags read as a load reads them.
struct TestOutline {
    int cell = 0;
    COutlineItem root;
    explicit TestOutline(const std::string& items) {
        root.InitRoot(&cell);
        root.LoadXml("<VedovoZovoVudo>" + items + "</VedovoZovoVudo>", &OutlineChildNames());
        for (const auto& top : root.Children())
            static_cast<COutlineItem&>(*top).ApplyAttributesToFlags();
    }
    // The item at a path of child positions; the root for an empty path.
    COutlineItem* At(std::initializer_list<int> path) {
        COutlineItem* item = &root;
        for (int index : path)
            item = item->ChildAt(index);
        return item;
    }
};

// A filter node that tests one attribute of an item.
inline std::unique_ptr<CFilter> MakeCondition(const std::string& attr, const std::string& condition,
                                              const std::string& value) {
    auto node = std::make_unique<CFilter>();
    node->SetAttribute("attr", attr);
    node->SetAttribute("condition", condition);
    node->SetAttribute("value", value);
    return node;
}

} // namespace testsupport
