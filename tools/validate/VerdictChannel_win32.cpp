/*
 * Writes the verdict line to a Windows handle and wipes the variable that named it. The handle is
 * closed even after a failed write, so a sender can send only once.
 */
#include "VerdictChannel.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace dedover::validate {

bool VerdictSender::writeAndClose(std::intptr_t handle, const std::string& bytes) {
    const HANDLE h = reinterpret_cast<HANDLE>(handle);
    bool ok = true;
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD n = 0;
        if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr) || n == 0) {
            ok = false;
            break;
        }
        done += n;
    }
    CloseHandle(h);
    return ok;
}

void VerdictSender::scrub(const char* value) {
    // Overwritten while the variable still exists, since removing it may free this text.
    std::memset(const_cast<char*>(value), 'x', std::strlen(value));
    _putenv((std::string(kVerdictVariable) + "=").c_str());
    SetEnvironmentVariableW(L"DEDOVER_VALIDATE_VERDICT", nullptr);
}

}  // namespace dedover::validate
