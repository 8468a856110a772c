/* The DLL's entry hook: the module needs no set-up or tear-down of its own. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE hDLL, DWORD dwReason, LPVOID lpReserved)
{
    (void)hDLL;
    (void)dwReason;
    (void)lpReserved;
    return TRUE;
}
