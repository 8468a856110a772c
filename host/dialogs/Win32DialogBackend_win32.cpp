/*
 * Shows a ModalDialog as a real window and keeps a transcript of what the window displayed. run
 * puts a Window on its own stack and passes its address through the system's dialog call;
 * dialogProc picks it up in WM_INITDIALOG and sends later messages to init, command and tick. The
 * call returns once EndDialog has been used, and the result then comes from the dialog's closedBy,
 * not from the system's return value. A plug-in procedure may open another dialog during a click,
 * so run can be entered again while an outer window is still in open_.
 */
#include "host/dialogs/Win32DialogBackend.h"

#include "host/core/HostState.h"
#include "host/core/WideText_win32.h"
#include "host/dialogs/DialogManager.h"
#include "host/dialogs/DialogTemplateBytes.h"
#include "host/dialogs/ModalDialog.h"
#include "host/dialogs/PngFile.h"
#include "host/resources/ResourceSource.h"

#include <algorithm>
#include <exception>

namespace dedover::host {

namespace {

// Used for a single timer per window, which tick stops on entry and starts again if another round
// is needed.
constexpr UINT_PTR kTestTimer = 1;

// The reported length can exceed the real one, so the text is cut to the count GetWindowTextW
// returns. The buffer has one more character for the terminator.
std::string windowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(hwnd, text.data(), length + 1);
    return narrow(text.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

std::string className(HWND hwnd) {
    wchar_t name[64] = {};
    const int n = GetClassNameW(hwnd, name, 64);
    return narrow(name, static_cast<std::size_t>(n > 0 ? n : 0));
}

// The static control's type is a number in the low style bits, not a set of flags, so it is masked
// out and compared whole.
bool isPictureStatic(const DialogItemTemplate& layout) {
    return layout.windowClass.ordinal == dialog_class::kStatic && (layout.style & SS_TYPEMASK) == SS_BITMAP;
}

// A device-dependent bitmap made from a DIB resource.
HBITMAP bitmapFromDib(const Bitmap& bitmap) {
    // The pixels follow the header and a colour table of four bytes per entry: a 40-byte header
    // with 16 entries puts them at offset 104. A resource that ends there or earlier has no pixels
    // and gives null.
    const std::size_t bitsOffset = bitmap.headerSize + bitmap.colourTableEntries() * 4;
    if (bitmap.dib.size() <= bitsOffset) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bitmap.dib.data());
    HDC screen = GetDC(nullptr);
    // The caller owns the bitmap and has to delete it.
    HBITMAP made = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bitmap.dib.data() + bitsOffset, info,
                                  DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return made;
}

// The window as the screen shows it, as RGB rows, top row first. (PrintWindow
// is no use under Wine: it paints neither the frame nor, often, the controls.)
bool captureWindow(HWND hwnd, int& width, int& height, std::vector<uint8_t>& rgb) {
    // The rectangle is in screen coordinates and includes the frame, which is why the copy below
    // reads from the screen's device context at r.left, r.top.
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return false;
    width = r.right - r.left;
    height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = dib && bits;
    if (ok) {
        HGDIOBJ previous = SelectObject(memory, dib);
        ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
        // GDI may queue drawing calls; the copied pixels can be read through `bits` only after the
        // queue is flushed.
        GdiFlush();
        if (ok) {
            // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and
            // takes 16. The output rows have no padding.
            const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
            rgb.resize(static_cast<std::size_t>(width) * height * 3);
            for (int y = 0; y < height; ++y) {
                const auto* row = static_cast<const uint8_t*>(bits) + stride * y;
                uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
                for (int x = 0; x < width; ++x) {
                    // A 24-bit DIB stores blue, green, red, so the outer two bytes change places.
                    out[x * 3 + 0] = row[x * 3 + 2];
                    out[x * 3 + 1] = row[x * 3 + 1];
                    out[x * 3 + 2] = row[x * 3 + 0];
                }
            }
        }
        // The bitmap must be out of the device context before it can be deleted.
        SelectObject(memory, previous);
    }
    if (dib) DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace

const WindowControl* WindowTranscriptEntry::control(int32_t id) const {
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

// --- One dialog on screen ------------------------------------------------------

struct Win32DialogBackend::Window {
    Window(Win32DialogBackend& owner, ModalDialog& shown, std::size_t index, std::string screenshotPath)
        : backend(owner), dialog(shown), entry(index), screenshot(std::move(screenshotPath)) {}

    Win32DialogBackend& backend;
    ModalDialog& dialog;
    std::size_t entry;           // its transcript entry
    std::string screenshot;      // where to save it, or empty
    // Null until WM_INITDIALOG arrives; run uses this to tell whether a window ever came up.
    HWND hwnd = nullptr;
    std::vector<HWND> controls;  // one per item, in template order (null: not found)
    // Kept until the dialog call has returned, then deleted by run, since the controls draw from
    // them.
    std::vector<HBITMAP> pictures;  // bitmaps the host made for picture items
    int clicks = 0;              // clicks made in test mode
    int presses = 0;
    bool firstTick = true;

    // Looked up by index each time: a dialog opened from within this one appends to transcript_
    // and may move the entries. Don't hold the reference across a press.
    WindowTranscriptEntry& record() { return backend.transcript_[entry]; }

    // Items and controls correspond by index, so this relies on findControls having run. Null
    // means that the item has no control.
    HWND controlOf(const DialogItem& item) const {
        const auto& items = dialog.items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == &item) return controls[i];
        return nullptr;
    }

    // A null handle is turned away first, because items without a control are stored as null and
    // would match it.
    DialogItem* itemOf(HWND control) const {
        if (!control) return nullptr;
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i] == control) return dialog.items()[i].get();
        return nullptr;
    }

    // The system creates the controls in template order, each below the one before.
    void findControls() {
        const auto& items = dialog.items();
        controls.assign(items.size(), nullptr);
        std::vector<HWND> children;
        for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
        // Matching by position tells apart items that share an id, such as several labels with
        // 0xFFFF, where a lookup by id would find the first one for all of them. It is trusted
        // only if the count and every id agree; otherwise each item is looked up by id.
        bool inOrder = children.size() == items.size();
        for (std::size_t i = 0; inOrder && i < items.size(); ++i)
            inOrder = static_cast<uint16_t>(GetDlgCtrlID(children[i])) == items[i]->layout().id;
        for (std::size_t i = 0; i < items.size(); ++i)
            controls[i] = inOrder ? children[i] : GetDlgItem(hwnd, items[i]->id());
    }

    // Runs inside WM_INITDIALOG. The controls have to be found first, and texts and pictures set
    // before readBack records them.
    void init() {
        findControls();
        const auto& items = dialog.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const DialogItem& item = *items[i];
            HWND control = controls[i];
            if (!control) continue;
            // The init procedure may have set texts before there was a window.
            if (!item.resourceText()) SetWindowTextW(control, widen(item.text()).c_str());
            if (isPictureStatic(item.layout()) && item.resourceText() &&
                !SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0)) {
                // The system found no such bitmap in the instance: take it from the resources the host reads.
                const HostState* host = HostState::currentOrNull();
                const auto bitmap = host && host->resources ? host->resources->bitmap(*item.resourceText())
                                                            : std::nullopt;
                if (HBITMAP made = bitmap ? bitmapFromDib(*bitmap) : nullptr) {
                    // Noted here so that run can delete it once the window is gone.
                    pictures.push_back(made);
                    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(made));
                }
            }
        }
        readBack();
        // A dialog closed by now is ended before the system shows it, and gets no timer.
        if (dialog.isClosed()) {
            EndDialog(hwnd, 0);
            return;
        }
        // The timer is also needed without automatic clicks when a screenshot is wanted; tick then
        // stops after its first round. The lower bound of 10 ms also keeps a negative delay from
        // turning into a huge unsigned one.
        if (backend.options_.autoPress || !screenshot.empty())
            SetTimer(hwnd, kTestTimer, static_cast<UINT>(std::max(backend.options_.delayMs, 10)), nullptr);
    }

    // Records what the window shows now.
    void readBack() {
        // Called from init and again on the first tick, when the window is up; the later reading
        // replaces the earlier one.
        WindowTranscriptEntry& e = record();
        e.title = windowText(hwnd);
        RECT r{};
        GetWindowRect(hwnd, &r);
        e.width = r.right - r.left;
        e.height = r.bottom - r.top;
        e.controls.clear();
        for (HWND control : controls) {
            WindowControl c;
            if (control) {
                c.id = static_cast<int16_t>(GetDlgCtrlID(control));
                c.className = className(control);
                // A picture control's window text is the resource number it was made with.
                const bool picture = c.className == "Static" &&
                                     (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
                if (!picture) c.text = windowText(control);
                c.showsPicture = picture && SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
                c.visible = IsWindowVisible(control) != FALSE;
            }
            // An item without a control still adds a default entry, so the list stays in step with
            // the template's items.
            e.controls.push_back(std::move(c));
        }
    }

    void tick() {
        // Stopped first, so that no further tick arrives while this one is at work.
        KillTimer(hwnd, kTestTimer);
        if (firstTick) {
            firstTick = false;
            // Paints the frame and all controls at once, because the screenshot copies what is on
            // the screen at that moment.
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            readBack();
            if (!screenshot.empty()) saveScreenshot();
        }
        if (!backend.options_.autoPress || dialog.isClosed()) return;
        // With a limit of 3, the first three ticks each post a click; the fourth finds the dialog
        // still open, records the violation and closes it.
        if (clicks >= backend.options_.pressLimit) {
            record().violation = "the dialog did not close after " + std::to_string(clicks) +
                                 " clicks on item 1; the host closed it";
            reportViolation(dialog, record().violation);
            dialog.close(kClosedByHost);
            return;
        }
        // Counted even if there is no item 1 to click, so such a dialog still reaches the limit.
        ++clicks;
        DialogItem* ok = dialog.item(1);
        HWND button = ok ? controlOf(*ok) : nullptr;
        // Posted rather than sent, so tick arms the next timer before the click is handled. If the
        // click closes the dialog, the timer goes away with the window.
        if (button) PostMessageW(button, BM_CLICK, 0, 0);
        SetTimer(hwnd, kTestTimer, static_cast<UINT>(std::max(backend.options_.delayMs, 10)), nullptr);
    }

    // A failed capture is only noted in the transcript and the dialog goes on. A failed write
    // throws, which dialogProc turns into a violation and a close. The path is recorded only after
    // the file is written.
    void saveScreenshot() {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        if (!captureWindow(hwnd, width, height, rgb)) {
            record().failure = "the window could not be captured for " + screenshot;
            return;
        }
        writePng(screenshot, static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgb);
        record().screenshot = screenshot;
    }

    void command(int id, int code, HWND control) {
        if (code != BN_CLICKED) return;
        DialogItem* item = itemOf(control);
        // Only a command that carries no control handle is matched by id, and only to a button, so
        // a label with the same id is not pressed.
        if (!item && !control) {
            DialogItem* byId = dialog.item(id);
            if (byId && byId->isButton()) item = byId;
        }
        if (item) {
            // Counted before the press, so a click whose handling throws is still in the
            // transcript.
            ++presses;
            item->press();
        } else if (id == IDCANCEL) {
            // The close box or Escape, with no Cancel button to press.
            dialog.close(IDCANCEL);
        }
    }
};

namespace {

// Translates window messages into calls on the Window. Messages that arrive before WM_INITDIALOG,
// while the controls are being created, find no pointer stored yet and are left to the system.
INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using Window = Win32DialogBackend::Window;
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        window = reinterpret_cast<Window*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(window));
        window->hwnd = hwnd;
    }
    if (!window) return FALSE;
    // Nothing may unwind through the system's dialog manager.
    try {
        switch (message) {
        case WM_INITDIALOG:
            window->init();
            // Lets the system give the focus to the default control.
            return TRUE;
        case WM_COMMAND:
            window->command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam != kTestTimer) return FALSE;
            window->tick();
            return TRUE;
        default:
            return FALSE;
        }
    } catch (const std::exception& e) {
        window->record().violation = std::string("the host failed while showing the dialog: ") + e.what();
        // A dialog that is already closed keeps the id it was closed with.
        if (!window->dialog.isClosed()) window->dialog.close(Win32DialogBackend::kClosedByHost);
        return TRUE;
    }
}

// The instance the dialog's resources (its pictures) come from: the plug-in module.
HINSTANCE pluginInstance() {
    // Falls back to the host's own module when no plug-in module is loaded or none is found under
    // that path. Pictures missing there are supplied by init.
    const HostState* host = HostState::currentOrNull();
    HMODULE module = host && host->moduleLoaded ? GetModuleHandleW(systemPath(host->modulePath).c_str()) : nullptr;
    return module ? module : GetModuleHandleW(nullptr);
}

}  // namespace

// --- The backend ---------------------------------------------------------------

Win32DialogBackend::Win32DialogBackend(Options options) : options_(options) {}

Win32DialogBackend::~Win32DialogBackend() = default;

bool Win32DialogBackend::displayAvailable() {
    // The test window is created without WS_VISIBLE and destroyed at once, so nothing appears on
    // the screen.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!probe) return false;
    DestroyWindow(probe);
    return true;
}

// Null for a dialog that has no entry in open_; textChanged and closed then do nothing.
Win32DialogBackend::Window* Win32DialogBackend::windowOf(const ModalDialog& dialog) const {
    for (Window* w : open_)
        if (&w->dialog == &dialog) return w;
    return nullptr;
}

int32_t Win32DialogBackend::run(ModalDialog& dialog) {
    const std::vector<uint8_t> bytes = dialogTemplateBytes(dialog.layout());
    std::string screenshot;
    // Each run uses up one requested path, even if the dialog turns out to be closed already and
    // no window appears.
    if (!screenshots_.empty()) {
        screenshot = std::move(screenshots_.front());
        screenshots_.pop_front();
    }
    WindowTranscriptEntry shown;
    shown.templateId = dialog.templateId();
    shown.name = dialog.name();
    transcript_.push_back(std::move(shown));
    const std::size_t index = transcript_.size() - 1;

    Window window(*this, dialog, index, std::move(screenshot));
    // A dialog closed before it could be shown gets a transcript entry but no window.
    if (!dialog.isClosed()) {
        open_.push_back(&window);
        // Cleared so that the code read after the call is not left over from earlier work. It is
        // read straight after the call, before other calls can change it.
        SetLastError(0);
        const INT_PTR result = DialogBoxIndirectParamW(pluginInstance(), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                                       nullptr, dialogProc, reinterpret_cast<LPARAM>(&window));
        const DWORD error = GetLastError();
        open_.erase(std::remove(open_.begin(), open_.end(), &window), open_.end());
        // EndDialog is called with 0 throughout, so -1 means that the system failed; without a
        // window handle, the window was never created.
        if (result == -1 && !window.hwnd)
            transcript_[index].failure = "the system could not create the dialog window: " + systemMessage(error);
        for (HBITMAP picture : window.pictures) DeleteObject(picture);
    }
    // A window that never came up closes on the host's word.
    if (!dialog.isClosed()) dialog.close(kClosedByHost);
    // The reference is taken only now, when nested runs can no longer add entries. closedBy has a
    // value here, because a dialog still open was closed just above.
    WindowTranscriptEntry& entry = transcript_[index];
    entry.presses = window.presses;
    entry.closedBy = *dialog.closedBy();
    return entry.closedBy;
}

// Before the window exists there is nothing to update; init later copies the item's current text
// to its control.
void Win32DialogBackend::textChanged(ModalDialog& dialog, DialogItem& item) {
    Window* window = windowOf(dialog);
    HWND control = window ? window->controlOf(item) : nullptr;
    if (control) SetWindowTextW(control, widen(item.text()).c_str());
}

void Win32DialogBackend::closed(ModalDialog& dialog) {
    Window* window = windowOf(dialog);
    // Only marks the dialog as ended: the system destroys the window after the current message has
    // been handled, so a press in progress can finish.
    if (window && window->hwnd) EndDialog(window->hwnd, 0);
}

void Win32DialogBackend::failed(int32_t templateId, const std::string& name, const std::string& why) {
    recordFailure(transcript_, templateId, name, why);
}

}  // namespace dedover::host
