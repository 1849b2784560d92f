#include "data/outlinefile.h"

#include "data/treewalk.h"
#include "data/xmldom.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// The parsed text and its elements are freed by now. What the items did not reuse of their memory goes back to
// the system instead of staying with the process for as long as the document is open.
void ReturnParseMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::unique_ptr<COutlineItem> RequireOutline(std::unique_ptr<COutlineItem> root) {
    if (root->GetName() != COutlineItem::kRootName)
        throw NotAnOutlineError("not a Tarvo outline (root element " + root->GetName() + ")");
    root->SetDirty(0);
    return root;
}
} // namespace

std::unique_ptr<COutlineItem> LoadOutline(const std::string& path, int* cell) {
    auto root = std::make_unique<COutlineItem>();
    root->InitRoot(cell);
    root->LoadFile(path);
    ReturnParseMemory();
    return RequireOutline(std::move(root));
}

std::unique_ptr<COutlineItem> ParseOutline(std::string_view text, int* cell) {
    auto root = std::make_unique<COutlineItem>();
    root->InitRoot(cell);
    root->LoadText(text);
    ReturnParseMemory();
    return RequireOutline(std::move(root));
}

void KeepOnlyUploadAttributes(COutlineItem& root) {
    const std::string upload = root.GetAttribute("uploadFile");
    const std::string uniqueTime = root.GetAttribute("uniqueTime");
    root.RemoveAllAttributes();
    root.SetAttribute("uploadFile", upload);
    root.SetAttribute("uniqueTime", uniqueTime);
}

void SaveOutline(COutlineItem& root, const std::string& path) {
    KeepOnlyUploadAttributes(root);
    root.SaveFile(path);
    root.SetDirty(0);
}

void SaveNewOutline(COutlineItem& root, const std::string& path) {
    KeepOnlyUploadAttributes(root);
    XmlDocument::SaveAsNewFile(root, path);
    root.SetDirty(0);
}

std::size_t CountItems(const COutlineItem& root) {
    std::size_t count = 0;
    WalkPreOrder(root, [&count](const COutlineItem&) { ++count; });
    return count - 1;
}
