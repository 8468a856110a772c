// The Filter menu's items: the host enables every one of them exactly while
// a document is open, whatever the document holds or has selected.
#include "RegistrationSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace dedover::test {
namespace {

struct DocumentCase {
    const char* name;
    std::function<std::unique_ptr<Document>()> make;  // null: no document open
};

// Shown by name in test output.
void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<Document> withEverythingSelected() {
    DocumentBuilder b;
    b.path(ArtTraits("p").closed().fill().stroke().dash().selected());
    b.text(ArtTraits("t").selected());
    b.mesh(ArtTraits("m").selected());
    Art& g = b.group(ArtTraits("g").selected());
    b.path(g, ArtTraits("inG").selected());
    return b.build();
}

const DocumentCase kDocuments[] = {
    {"NoDocument", nullptr},
    {"NoLayers", [] { return std::make_unique<Document>(); }},
    {"EmptyLayer", [] { DocumentBuilder b; b.layer("Layer 1"); return b.build(); }},
    {"LockedHiddenLayer", [] { DocumentBuilder b; b.layer("L", false, false); b.path("p"); return b.build(); }},
    {"EverythingSelected", withEverythingSelected},
};

void expectAllItems(PluginSession& s, bool enabled) {
    ASSERT_EQ(s.menu().filters().size(), 15u);
    for (const FilterEntry* f : s.menu().filters()) EXPECT_EQ(s.isEnabled(*f), enabled) << f->title;
}

class MenuEnablement : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(MenuEnablement, EnabledExactlyWhileADocumentIsOpen) {
    const DocumentCase& c = GetParam();
    const bool open = static_cast<bool>(c.make);
    {
        PluginSession s(pluginPath());
        ASSERT_EQ(s.startup(), 0);
        expectAllItems(s, false);

        if (open) s.openDocument(c.make());
        expectAllItems(s, open);

        s.closeDocument();
        expectAllItems(s, false);
    }
    // Registered while the document was open: the same rule.
    PluginSession s(pluginPath());
    if (open) s.openDocument(c.make());
    ASSERT_EQ(s.startup(), 0);
    expectAllItems(s, open);
}

INSTANTIATE_TEST_SUITE_P(Documents, MenuEnablement, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dedover::test
