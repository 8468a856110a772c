/*
 * Turns recorded dialogs into indented text or ordered JSON, one dialog at a time, with the list
 * functions joining the single results in the order given. Both forms read the same record and
 * share no state. The text stops at the failure of a dialog that was not shown, while the JSON
 * keeps the other fields beside it.
 */
#include "DialogTranscript.h"

#include <algorithm>
#include <sstream>

namespace dedover::cli {

namespace {

// The text in quotes; its line breaks (CR, LF or CR LF, as resources write
// them) start new lines indented by `indent`.
std::string quoted(const std::string& text, std::size_t indent = 0) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one break, so the LF is skipped here; a lone CR or LF also starts
            // one line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // One more than the indent, to pass the opening quote: with indent 13, continued text
            // starts after 14 spaces.
            out += "\n" + std::string(indent + 1, ' ');
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string dialogText(const host::DialogTranscriptEntry& dialog) {
    std::ostringstream out;
    out << dialog.name << " (template " << dialog.templateId << ")";
    if (!dialog.title.empty()) out << ": " << quoted(dialog.title);
    out << "\n";
    if (!dialog.failure.empty()) {
        out << "  not shown: " << dialog.failure << "\n";
        return out.str();
    }
    // Both widths are maxima over the items, so the unsigned subtractions below cannot wrap.
    std::size_t width = 0, idWidth = 0;
    for (const auto& item : dialog.items) {
        width = std::max(width, item.className.size());
        idWidth = std::max(idWidth, std::to_string(item.id).size());
    }
    for (const auto& item : dialog.items) {
        const std::string id = "[" + std::to_string(item.id) + "]";
        // The 2 is for the brackets: with ids 1 and 12, "[1]" gets two spaces and "[12]" one.
        std::string head = "  " + id + std::string(idWidth + 2 - id.size() + 1, ' ') + item.className;
        head += std::string(width - item.className.size() + 1, ' ');
        out << head;
        // A picture replaces the item's text here; the JSON gives both.
        if (item.resourceText) out << "picture " << *item.resourceText;
        else out << quoted(item.text, head.size());
        out << "\n";
    }
    out << "  closed by item " << dialog.closedBy << "\n";
    if (!dialog.violation.empty()) out << "  host: " << dialog.violation << "\n";
    return out.str();
}

std::string dialogsText(const std::vector<host::DialogTranscriptEntry>& dialogs) {
    std::string out;
    for (const auto& d : dialogs) out += dialogText(d);
    return out;
}

nlohmann::ordered_json dialogJson(const host::DialogTranscriptEntry& dialog) {
    // Made an array explicitly, so a dialog without items gives [] and not null.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : dialog.items) {
        nlohmann::ordered_json i = {{"id", item.id}, {"class", item.className}, {"text", item.text}};
        if (item.resourceText) i["picture"] = *item.resourceText;
        items.push_back(std::move(i));
    }
    nlohmann::ordered_json out = {{"template", dialog.templateId},
                          {"name", dialog.name},
                          {"title", dialog.title},
                          {"items", std::move(items)},
                          {"closedBy", dialog.closedBy}};
    if (!dialog.violation.empty()) out["violation"] = dialog.violation;
    if (!dialog.failure.empty()) out["failure"] = dialog.failure;
    return out;
}

nlohmann::ordered_json dialogsJson(const std::vector<host::DialogTranscriptEntry>& dialogs) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& d : dialogs) out.push_back(dialogJson(d));
    return out;
}

}  // namespace dedover::cli
