/*
 * Builds whole HTML pages as strings: reportPage makes the page of one drawing, indexPage a table
 * that links to such pages. reportPage writes a shell of empty lists, the picture and the report's
 * data as JSON; in the browser kScript reads that JSON and fills in the filter buttons, boxes and
 * table rows. So the ids and classes in the markup, the selectors in kStyle and the keys of
 * drawingJson must change together with kScript.
 */
#include "ReportPage.h"

#include "Reports.h"

#include <nlohmann/json.hpp>

namespace dedover::cli {

namespace {

// Both 'unsafe-inline' entries are needed because styles and script stand in the page itself, and
// data: lets the embedded picture load. A policy in a meta element governs only what follows it,
// so head() puts it ahead of the style.
constexpr const char* kPolicy =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
    "style-src 'unsafe-inline'; script-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">\n";

constexpr const char* kStyle = R"css(
:root { color-scheme: light; --blue: #0078ff; }
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.45 system-ui, -apple-system, "Segoe UI", sans-serif; color: #1d1d1b; background: #f4f5f7; }
header { padding: 10px 14px; background: #fff; border-bottom: 1px solid #d8dbe0; }
header h1 { margin: 0; font-size: 17px; overflow-wrap: anywhere; }
header p { margin: 2px 0 0; color: #555; }
.notes { margin: 8px 0 0; padding: 6px 10px; background: #fff6d6; border: 1px solid #e8d48a; border-radius: 4px; }
.notes p { margin: 0; }
main { display: flex; flex-wrap: wrap; gap: 14px; padding: 14px; align-items: flex-start; }
nav { flex: 0 1 270px; min-width: 220px; background: #fff; border: 1px solid #d8dbe0; border-radius: 6px; }
nav h2, section h2 { margin: 0; padding: 8px 12px; font-size: 13px; text-transform: uppercase; letter-spacing: .04em; color: #555; }
nav ol { list-style: none; margin: 0; padding: 0 0 6px; }
nav button { display: flex; width: 100%; justify-content: space-between; gap: 8px; padding: 7px 12px; border: 0;
  background: none; font: inherit; text-align: left; cursor: pointer; }
nav button:hover { background: #eef4ff; }
nav button[aria-pressed="true"] { background: var(--blue); color: #fff; }
nav button .count { font-variant-numeric: tabular-nums; }
nav button.failed .count::after { content: " !"; }
section { flex: 1 1 420px; min-width: 0; }
.stage { position: relative; max-width: var(--natural); background: #fff; border: 1px solid #d8dbe0; line-height: 0; }
@media (min-width: 641px) {
  .stage { max-width: min(var(--natural), calc((100vh - 120px) * var(--aspect))); }
}
.stage img { display: block; width: 100%; height: auto; }
.stage .none { line-height: 1.45; padding: 24px; color: #555; }
.box { position: absolute; min-width: 5px; min-height: 5px; border: 1.5px solid var(--blue);
  background: rgba(0, 120, 255, .07); cursor: pointer; }
.box:hover, .box:focus, .box.on { background: rgba(0, 120, 255, .18); outline: 2px solid #003e85; z-index: 2; }
#tip { position: absolute; z-index: 3; max-width: min(92vw, 420px); padding: 6px 9px; border-radius: 4px;
  background: #1d1d1b; color: #fff; font-size: 13px; line-height: 1.35; pointer-events: none; overflow-wrap: anywhere; }
#tip[hidden] { display: none; }
table { width: 100%; margin-top: 10px; border-collapse: collapse; background: #fff; border: 1px solid #d8dbe0; }
th, td { padding: 5px 10px; text-align: left; border-bottom: 1px solid #eceef1; vertical-align: top; }
td.locator { font-family: ui-monospace, Menlo, Consolas, monospace; overflow-wrap: anywhere; }
td.place { white-space: nowrap; font-variant-numeric: tabular-nums; }
tr.nobox td { color: #777; }
tr:hover td { background: #eef4ff; }
.failure { color: #a00; }
@media (max-width: 640px) {
  main { padding: 8px; gap: 8px; }
  nav { flex-basis: 100%; }
  nav ol { display: grid; grid-template-columns: 1fr 1fr; }
  nav button { padding: 8px; font-size: 14px; }
  th.kind, td.kind { display: none; }
}
)css";

// choose() removes only the .box elements, so the picture and the tip stay in the stage, then
// rebuilds boxes and rows from the data. Boxes are in percent and follow the picture as it scales:
// x 50 in a drawing 200 wide gives left 25%. showTip unhides the tip before measuring it, since a
// hidden one has no size, and puts it 4px below the box, or above when it would pass the stage's
// bottom and there is room. A line of 0 means no place.
constexpr const char* kScript = R"js(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("report-data").textContent);
  var stage = document.getElementById("stage"), tip = document.getElementById("tip");
  var rows = document.getElementById("objects"), caption = document.getElementById("chosen");
  var buttons = [];
  function placeText(o) { return o.line ? "line " + o.line + ", column " + o.column : "no place in the file"; }
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function showTip(box, o) {
    tip.textContent = "";
    tip.appendChild(el("strong", "", o.locator));
    tip.appendChild(el("div", "", placeText(o) + " \u00b7 " + o.kind));
    tip.hidden = false;
    var r = box.getBoundingClientRect(), s = stage.getBoundingClientRect();
    var x = Math.min(Math.max(0, r.left - s.left), Math.max(0, s.width - tip.offsetWidth));
    var y = r.bottom - s.top + 4;
    if (y + tip.offsetHeight > s.height && r.top - s.top > tip.offsetHeight + 4) y = r.top - s.top - tip.offsetHeight - 4;
    tip.style.left = x + "px";
    tip.style.top = y + "px";
  }
  function hideTip() { tip.hidden = true; }
  function choose(index) {
    var f = data.filters[index];
    buttons.forEach(function (b, i) { b.setAttribute("aria-pressed", i === index ? "true" : "false"); });
    Array.prototype.slice.call(stage.querySelectorAll(".box")).forEach(function (b) { b.remove(); });
    hideTip();
    rows.textContent = "";
    caption.textContent = f.title + ": " + f.count + (f.count === 1 ? " object" : " objects") +
      (f.failure ? " \u2014 " + f.failure : "");
    caption.className = f.failure ? "failure" : "";
    f.objects.forEach(function (o) {
      var row = el("tr", o.box ? "" : "nobox");
      row.appendChild(el("td", "locator", o.locator));
      row.appendChild(el("td", "place", o.line ? o.line + ":" + o.column : "\u2014"));
      row.appendChild(el("td", "kind", o.kind + (o.box ? "" : " (no box: it draws nothing in the picture)")));
      rows.appendChild(row);
      if (!o.box || !data.width) return;
      var box = el("div", "box");
      box.dataset.locator = o.locator;
      box.tabIndex = 0;
      box.setAttribute("role", "img");
      box.setAttribute("aria-label", o.locator + ", " + placeText(o) + ", " + o.kind);
      box.style.left = (100 * o.box[0] / data.width) + "%";
      box.style.top = (100 * o.box[1] / data.height) + "%";
      box.style.width = (100 * o.box[2] / data.width) + "%";
      box.style.height = (100 * o.box[3] / data.height) + "%";
      box.addEventListener("mouseenter", function () { showTip(box, o); });
      box.addEventListener("focus", function () { showTip(box, o); });
      box.addEventListener("click", function () { showTip(box, o); });
      box.addEventListener("mouseleave", hideTip);
      box.addEventListener("blur", hideTip);
      row.addEventListener("mouseenter", function () { box.classList.add("on"); });
      row.addEventListener("mouseleave", function () { box.classList.remove("on"); });
      stage.appendChild(box);
    });
  }
  var list = document.getElementById("filters");
  data.filters.forEach(function (f, i) {
    var item = el("li"), b = el("button", f.failure ? "failed" : "");
    b.type = "button";
    b.dataset.filter = f.title;
    b.appendChild(el("span", "title", f.title));
    b.appendChild(el("span", "count", String(f.count)));
    b.addEventListener("click", function () { choose(i); });
    item.appendChild(b);
    list.appendChild(item);
    buttons.push(b);
  });
  if (data.filters.length) choose(0);
})();
)js";

// Escapes both kinds of quotes as well, so the result fits element text and quoted attribute
// values alike. Each input byte is looked at once, so the & of an entity just written is not
// escaped again; bytes of multi-byte UTF-8 characters match no case and pass unchanged.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// JSON that may stand inside a <script> element: nothing in it can end the
// element or open a comment there, whatever the strings hold.
std::string scriptSafeJson(const nlohmann::ordered_json& value) {
    const std::string json = jsonLine(value);
    std::string out;
    // U+2028 and U+2029 are three bytes each in UTF-8: the step of 2 and the loop's own ++i pass
    // over the whole character. Near the end compare() sees fewer bytes and finds no match.
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '<') out += "\\u003c";
        else if (c == '>') out += "\\u003e";
        else if (c == '&') out += "\\u0026";
        else if (json.compare(i, 3, "\xE2\x80\xA8") == 0) out += "\\u2028", i += 2;
        else if (json.compare(i, 3, "\xE2\x80\xA9") == 0) out += "\\u2029", i += 2;
        else out += c;
    }
    return out;
}

// Turns each three bytes into four digits of six bits. A short last group is filled up with zero
// bits and = signs: the single byte 77 gives 77 >> 2 = 19, T, then (77 & 3) << 4 = 16, Q, so the
// result is TQ==.
std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast matters: where char is signed, a byte from 128 up would otherwise become a huge
        // unsigned and index far past the digits.
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        out += digits[a >> 2];
        out += digits[((a & 3) << 4) | (b >> 4)];
        out += i + 1 < bytes.size() ? digits[((b & 15) << 2) | (c >> 6)] : '=';
        out += i + 2 < bytes.size() ? digits[c & 63] : '=';
    }
    return out;
}

// A file's name as a relative link: each byte but the unreserved ones and "/" percent-encoded.
std::string linkTo(const std::string& path) {
    // Left as they are, # and ? would end the path and % would start an escape; encoded, "50%
    // a.html" becomes "50%25%20a.html". Only / separates folders here, as a backslash is encoded
    // too.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/')
            out += static_cast<char>(c);
        else
            out += '%', out += hex[c >> 4], out += hex[c & 15];
    }
    return out;
}

// Leaves the html element open for the caller to add the body and close it. The title is escaped
// here, so callers pass it raw.
std::string head(const std::string& title) {
    return std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n") + kPolicy +
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n<title>" +
           htmlEscaped(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n";
}

nlohmann::ordered_json drawingJson(const ReportDrawing& drawing) {
    nlohmann::ordered_json filters = nlohmann::ordered_json::array();
    for (const ReportFilter& f : drawing.filters) {
        nlohmann::ordered_json objects = nlohmann::ordered_json::array();
        for (const ReportObject& o : f.objects) {
            // Stays null for an object without a box, which the script tests for: it then lists
            // the object in a grey row and draws nothing over the picture.
            nlohmann::ordered_json box = nullptr;
            if (o.box) box = {o.box->x, o.box->y, o.box->width, o.box->height};
            objects.push_back({{"locator", o.locator},
                               {"line", o.place.line},
                               {"column", o.place.column},
                               {"kind", o.kind},
                               {"box", box}});
        }
        filters.push_back({{"title", f.title}, {"count", f.count}, {"failure", f.failure}, {"objects", objects}});
    }
    // Without a picture the size goes out as 0, and the script then makes no boxes, which would
    // have nothing to lie on; the table rows still come.
    return {{"file", drawing.file}, {"width", drawing.png.empty() ? 0 : drawing.width},
            {"height", drawing.png.empty() ? 0 : drawing.height}, {"filters", filters}};
}

}  // namespace

std::string reportPage(const ReportDrawing& drawing) {
    std::string page = head(drawing.file + " \u2014 Select filters");
    page += "<body>\n<header>\n<h1>" + htmlEscaped(drawing.file) + "</h1>\n<p>What each filter of Filter &gt; Select selects in it";
    std::size_t total = 0;
    // Adds up the filters' counts, so an object that two filters select counts twice; hence
    // "selections" in the text.
    for (const ReportFilter& f : drawing.filters) total += f.count;
    page += " (" + std::to_string(drawing.filters.size()) + " filters, " + std::to_string(total) + " selections).</p>\n";
    std::vector<std::string> notes = drawing.notes;
    for (const RequestOutcome& failure : drawing.requests.failures) notes.push_back(answeredText(failure));
    if (!notes.empty()) {
        page += "<div class=\"notes\" id=\"notes\">\n";
        for (const std::string& note : notes) page += "<p>" + htmlEscaped(note) + "</p>\n";
        page += "</div>\n";
    }
    page += "</header>\n<main>\n<nav aria-label=\"Filters\">\n<h2>Filter &gt; Select</h2>\n<ol id=\"filters\"></ol>\n</nav>\n";
    page += "<section>\n<div class=\"stage\" id=\"stage\"";
    // The check on the height keeps zero out of the division; 800 by 400 gives an aspect of
    // 2.000000. Without these two properties the stage's max-width rules have no value and set no
    // limit.
    if (!drawing.png.empty() && drawing.height > 0)
        page += " style=\"--natural: " + std::to_string(drawing.width) + "px; --aspect: " +
                std::to_string(static_cast<double>(drawing.width) / drawing.height) + "\"";
    page += ">";
    if (!drawing.png.empty())
        page += "<img alt=\"The drawing\" width=\"" + std::to_string(drawing.width) + "\" height=\"" +
                std::to_string(drawing.height) + "\" src=\"data:image/png;base64," + base64(drawing.png) + "\">";
    else
        page += "<p class=\"none\">No picture of this drawing (see the notes above).</p>";
    page += "<div id=\"tip\" role=\"tooltip\" hidden></div></div>\n";
    page += "<table>\n<caption id=\"chosen\"></caption>\n<thead><tr><th>Locator</th><th>Line:column</th>"
            "<th class=\"kind\">Kind</th></tr></thead>\n<tbody id=\"objects\"></tbody>\n</table>\n</section>\n</main>\n";
    page += "<noscript><p>The boxes and the lists need the page's script.</p></noscript>\n";
    // A script element of this type is not run, only kept as text. It has to come before the real
    // script, which runs as soon as it is parsed and looks the data up at once.
    page += "<script type=\"application/json\" id=\"report-data\">" + scriptSafeJson(drawingJson(drawing)) + "</script>\n";
    page += std::string("<script>") + kScript + "</script>\n</body>\n</html>\n";
    return page;
}

std::string indexPage(const std::string& title, const std::vector<IndexEntry>& entries) {
    std::string page = head(title + " \u2014 Select filters");
    page += "<body>\n<header>\n<h1>" + htmlEscaped(title) + "</h1>\n<p>" + std::to_string(entries.size()) +
            (entries.size() == 1 ? " drawing" : " drawings") + "; each page shows what every filter selects.</p>\n</header>\n";
    page += "<main>\n<section>\n<table>\n<thead><tr><th>Drawing</th><th>Selected</th></tr></thead>\n<tbody>\n";
    for (const IndexEntry& e : entries) {
        page += "<tr><td class=\"locator\">";
        if (!e.page.empty()) page += "<a href=\"" + htmlEscaped(linkTo(e.page)) + "\">" + htmlEscaped(e.file) + "</a>";
        else page += htmlEscaped(e.file);
        page += "</td><td>";
        std::string counts;
        // Filters that selected nothing are left out: of A 3, B 0 and C 1 only A and C show. The
        // string holds markup, so its parts are escaped here and not again below.
        for (const auto& [filter, count] : e.counts)
            if (count > 0) counts += (counts.empty() ? "" : " \u00b7 ") + htmlEscaped(filter) + " " + std::to_string(count);
        // A problem does not hide the counts: it goes on a line of its own under them, and the
        // break is written only if there are some.
        if (!e.problem.empty()) counts += std::string(counts.empty() ? "" : "<br>") + "<span class=\"failure\">" + htmlEscaped(e.problem) + "</span>";
        page += (counts.empty() ? std::string("nothing selected") : counts) + "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n</section>\n</main>\n</body>\n</html>\n";
    return page;
}

}  // namespace dedover::cli
