/*
 * Turns a preview scene and a finished picture into strings of bytes and back. Each encoder puts
 * its values through a FieldWriter, and the matching decoder takes them from a FieldReader in the
 * same order, so the order of the calls is the format: a field added or moved on one side has to
 * be added or moved on the other. Lists go as a count followed by their items.
 */
#include "host/marking/PreviewCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dedover::host::svg {

namespace {

// A coordinate exactly, in the C locale's form whatever the process's.
std::string decimal(double v) {
    // Seventeen significant digits tell one double from another: 0.1 is written as
    // 0.10000000000000001. The longest finite result, such as -2.2250738585072014e-308, has 24
    // characters, which the buffer holds with its terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Shared by both scene decoders, which is why these four fields must stay the first ones
// encodePreviewScene writes, in this order.
PreviewSceneHead readHead(FieldReader& r) {
    PreviewSceneHead head;
    head.fileName = r.text();
    head.form.gzip = r.flag();
    head.form.encoding = r.text();
    head.form.bom = r.text();
    return head;
}

}  // namespace

std::string encodePreviewScene(const PreviewScene& scene) {
    FieldWriter w;
    w.text(scene.fileName).flag(scene.form.gzip).text(scene.form.encoding).text(scene.form.bom);
    w.text(scene.text).text(scene.overlayHead).text(scene.overlayTail);
    w.number(static_cast<std::int64_t>(scene.ids.size()));
    for (const std::string& id : scene.ids) w.text(id);
    w.number(static_cast<std::int64_t>(scene.guides.size()));
    for (const auto& guide : scene.guides) w.text(guide.first).text(guide.second);
    w.number(static_cast<std::int64_t>(scene.selected)).number(static_cast<std::int64_t>(scene.elements));
    const PreviewOptions& o = scene.options;
    w.number(o.maxDimension).number(o.minDimension).number(o.width).number(static_cast<std::int64_t>(o.pixelsPerBox));
    // Of the limits, these two alone are written; in a decoded scene the others keep the values a
    // new PreviewOptions gives them.
    w.number(o.limits.maxSide).number(static_cast<std::int64_t>(o.limits.maxBoxElementPairs));
    w.flag(o.boxesApart);
    return w.done();
}

PreviewSceneHead decodePreviewSceneHead(std::string_view bytes) {
    FieldReader r(bytes);
    return readHead(r);
}

PreviewScene decodePreviewScene(std::string_view bytes) {
    FieldReader r(bytes);
    PreviewScene scene;
    PreviewSceneHead head = readHead(r);
    scene.fileName = std::move(head.fileName);
    scene.form = std::move(head.form);
    scene.text = r.text();
    scene.overlayHead = r.text();
    scene.overlayTail = r.text();
    scene.ids.resize(r.count());
    for (std::string& id : scene.ids) id = r.text();
    scene.guides.resize(r.count());
    for (auto& guide : scene.guides) {
        // Two statements, so that the first half is read before the second, as they were written.
        guide.first = r.text();
        guide.second = r.text();
    }
    scene.selected = static_cast<std::size_t>(r.number());
    scene.elements = static_cast<std::size_t>(r.number());
    PreviewOptions& o = scene.options;
    o.maxDimension = static_cast<int>(r.number());
    o.minDimension = static_cast<int>(r.number());
    o.width = static_cast<int>(r.number());
    o.pixelsPerBox = static_cast<std::size_t>(r.number());
    o.limits.maxSide = static_cast<int>(r.number());
    o.limits.maxBoxElementPairs = static_cast<std::size_t>(r.number());
    o.boxesApart = r.flag();
    return scene;
}

void writePreviewPicture(FieldWriter& w, const PreviewPicture& picture) {
    const PreviewResult& p = picture.result;
    w.number(p.width).number(p.height).number(static_cast<std::int64_t>(p.outlined));
    w.number(static_cast<std::int64_t>(p.framed)).number(static_cast<std::int64_t>(p.guides)).text(p.note);
    w.text(picture.png);
    w.number(static_cast<std::int64_t>(picture.boxes.size()));
    for (const PreviewBox& b : picture.boxes) {
        // A box that was not found still writes its four numbers, so the reader can take five
        // fields for each box without looking at the flag.
        w.flag(b.found);
        for (const double v : {b.x, b.y, b.width, b.height}) w.text(decimal(v));
    }
}

PreviewPicture readPreviewPicture(FieldReader& r) {
    PreviewPicture picture;
    PreviewResult& p = picture.result;
    p.width = static_cast<int>(r.number());
    p.height = static_cast<int>(r.number());
    p.outlined = static_cast<std::size_t>(r.number());
    p.framed = static_cast<std::size_t>(r.number());
    p.guides = static_cast<std::size_t>(r.number());
    p.note = r.text();
    picture.png = r.text();
    picture.boxes.resize(r.count());
    for (PreviewBox& b : picture.boxes) {
        b.found = r.flag();
        // A braced list is walked in order, so the numbers land in x, y, width and height as
        // written. The string from text() lives until the end of the statement, long enough for
        // strtod; text that does not start with a number gives 0.
        for (double* v : {&b.x, &b.y, &b.width, &b.height}) *v = std::strtod(r.text().c_str(), nullptr);
    }
    return picture;
}

std::string encodePreviewPicture(const PreviewPicture& picture) {
    FieldWriter w;
    writePreviewPicture(w, picture);
    return w.done();
}

PreviewPicture decodePreviewPicture(std::string_view bytes) {
    FieldReader r(bytes);
    return readPreviewPicture(r);
}

}  // namespace dedover::host::svg
