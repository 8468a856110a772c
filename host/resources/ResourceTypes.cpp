/*
 * Orders and prints resource keys, gives dialog items their window class name and looks up version
 * strings.
 */
#include "host/resources/ResourceTypes.h"

#include <cctype>

namespace dedover::host {

std::string ResourceKey::toString() const {
    return isNumber() ? std::to_string(number_) : "\"" + *name_ + "\"";
}

int ResourceKey::compare(const ResourceKey& other) const {
    // Numbers sort before names, so the number 5 and the name "5" are different keys.
    if (isNumber() != other.isNumber()) return isNumber() ? -1 : 1;
    if (isNumber()) return number_ < other.number_ ? -1 : number_ > other.number_ ? 1 : 0;
    const std::string& a = *name_;
    const std::string& b = *other.name_;
    // Names compare without regard to case, so "Logo" equals "LOGO". The casts are needed because
    // toupper() is undefined for negative char values.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With equal beginnings the shorter name sorts first.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string DialogItemTemplate::className() const {
    if (!windowClass.ordinal) return windowClass.text;
    switch (*windowClass.ordinal) {
    case dialog_class::kButton: return "Button";
    case dialog_class::kEdit: return "Edit";
    case dialog_class::kStatic: return "Static";
    case dialog_class::kListBox: return "ListBox";
    case dialog_class::kScrollBar: return "ScrollBar";
    case dialog_class::kComboBox: return "ComboBox";
    default: return "#" + std::to_string(*windowClass.ordinal);
    }
}

// Tables are searched in stored order and the first match wins, whatever its language; the key
// must match in case.
std::optional<std::string> VersionInfo::value(const std::string& key) const {
    for (const auto& table : stringTables)
        for (const auto& [k, v] : table.values)
            if (k == key) return v;
    return std::nullopt;
}

}  // namespace dedover::host
