// The tables a released suite table is overwritten with (SuiteLoans): one
// per suite, each member a stand-in of the same signature that records the
// call as a violation and answers kSuiteReleasedErr (null for a reference,
// nothing for a void member).
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <type_traits>

namespace dedover::host::suites {
namespace {

void calledAfterRelease(const char* suite, const char* member) {
    if (HostState* host = HostState::currentOrNull())
        host->violation(member, std::string("called through a \"") + suite + "\" table already released");
}

template <auto Member>
struct Poisoned;

template <class Table, class R, class... A, R (*Table::*Member)(A...)>
struct Poisoned<Member> {
    static inline const char* suite = "";
    static inline const char* member = "";
    static R HOSTAPI call(A...) {
        calledAfterRelease(suite, member);
        if constexpr (std::is_void_v<R>) return;
        else if constexpr (std::is_same_v<R, AIErr>) return kSuiteReleasedErr;
        else return R{};
    }
};

template <auto Member>
auto poison(const char* suite, const char* member) {
    Poisoned<Member>::suite = suite;
    Poisoned<Member>::member = member;
    return &Poisoned<Member>::call;
}

#define POISON(Table, suite, m) t.m = poison<&Table::m>(suite, #m)

}  // namespace

template <>
const SPBlocksSuite* poisonedTable<SPBlocksSuite>() {
    static const SPBlocksSuite table = [] {
        SPBlocksSuite t{};
        POISON(SPBlocksSuite, kSPBlocksSuite, AllocateBlock);
        POISON(SPBlocksSuite, kSPBlocksSuite, FreeBlock);
        return t;
    }();
    return &table;
}

template <>
const SPAccessSuite* poisonedTable<SPAccessSuite>() {
    static const SPAccessSuite table = [] {
        SPAccessSuite t{};
        POISON(SPAccessSuite, kSPAccessSuite, GetPluginFileName);
        POISON(SPAccessSuite, kSPAccessSuite, IsPluginLoaded);
        return t;
    }();
    return &table;
}

template <>
const AIMdMemorySuite* poisonedTable<AIMdMemorySuite>() {
    static const AIMdMemorySuite table = [] {
        AIMdMemorySuite t{};
        POISON(AIMdMemorySuite, kAIMdMemorySuite, MdMemoryNewHandle);
        POISON(AIMdMemorySuite, kAIMdMemorySuite, MdMemoryDisposeHandle);
        return t;
    }();
    return &table;
}

template <>
const AIRealMathSuite* poisonedTable<AIRealMathSuite>() {
    static const AIRealMathSuite table = [] {
        AIRealMathSuite t{};
        POISON(AIRealMathSuite, kAIRealMathSuite, AIRealAdd);
        POISON(AIRealMathSuite, kAIRealMathSuite, AIRealMul);
        POISON(AIRealMathSuite, kAIRealMathSuite, AIRealFloor);
        return t;
    }();
    return &table;
}

template <>
const AIArtSuite* poisonedTable<AIArtSuite>() {
    static const AIArtSuite table = [] {
        AIArtSuite t{};
        POISON(AIArtSuite, kAIArtSuite, GetArtType);
        POISON(AIArtSuite, kAIArtSuite, GetArtUserAttr);
        POISON(AIArtSuite, kAIArtSuite, SetArtUserAttr);
        POISON(AIArtSuite, kAIArtSuite, GetLayerOfArt);
        POISON(AIArtSuite, kAIArtSuite, GetArtParent);
        POISON(AIArtSuite, kAIArtSuite, GetArtFirstChild);
        POISON(AIArtSuite, kAIArtSuite, GetArtSibling);
        return t;
    }();
    return &table;
}

template <>
const AIUserSuite* poisonedTable<AIUserSuite>() {
    static const AIUserSuite table = [] {
        AIUserSuite t{};
        POISON(AIUserSuite, kAIUserSuite, AIRealToString);
        POISON(AIUserSuite, kAIUserSuite, StringToAIReal);
        return t;
    }();
    return &table;
}

template <>
const AIMatchingArtSuite* poisonedTable<AIMatchingArtSuite>() {
    static const AIMatchingArtSuite table = [] {
        AIMatchingArtSuite t{};
        POISON(AIMatchingArtSuite, kAIMatchingArtSuite, GetSelectedArt);
        POISON(AIMatchingArtSuite, kAIMatchingArtSuite, GetMatchingArt);
        return t;
    }();
    return &table;
}

template <>
const AIPathSuite* poisonedTable<AIPathSuite>() {
    static const AIPathSuite table = [] {
        AIPathSuite t{};
        POISON(AIPathSuite, kAIPathSuite, GetPathClosed);
        POISON(AIPathSuite, kAIPathSuite, GetPathGuide);
        return t;
    }();
    return &table;
}

template <>
const AIPathStyleSuite* poisonedTable<AIPathStyleSuite>() {
    static const AIPathStyleSuite table = [] {
        AIPathStyleSuite t{};
        POISON(AIPathStyleSuite, kAIPathStyleSuite, GetPathStyle);
        return t;
    }();
    return &table;
}

template <>
const AILayerSuite* poisonedTable<AILayerSuite>() {
    static const AILayerSuite table = [] {
        AILayerSuite t{};
        POISON(AILayerSuite, kAILayerSuite, GetLayerEditable);
        POISON(AILayerSuite, kAILayerSuite, GetLayerVisible);
        return t;
    }();
    return &table;
}

template <>
const AIRandomSuite* poisonedTable<AIRandomSuite>() {
    static const AIRandomSuite table = [] {
        AIRandomSuite t{};
        POISON(AIRandomSuite, kAIRandomSuite, FloatRnd);
        POISON(AIRandomSuite, kAIRandomSuite, SetRndSeed);
        return t;
    }();
    return &table;
}

template <>
const AIMenuSuite* poisonedTable<AIMenuSuite>() {
    static const AIMenuSuite table = [] {
        AIMenuSuite t{};
        POISON(AIMenuSuite, kAIMenuSuite, UpdateMenuItemAutomatically);
        POISON(AIMenuSuite, kAIMenuSuite, GetItemMenuGroup);
        POISON(AIMenuSuite, kAIMenuSuite, SetMenuGroupOptions);
        return t;
    }();
    return &table;
}

template <>
const AIFilterSuite* poisonedTable<AIFilterSuite>() {
    static const AIFilterSuite table = [] {
        AIFilterSuite t{};
        POISON(AIFilterSuite, kAIFilterSuite, AddFilter);
        POISON(AIFilterSuite, kAIFilterSuite, GetFilterMenuItem);
        return t;
    }();
    return &table;
}

template <>
const ADMBasicSuite2* poisonedTable<ADMBasicSuite2>() {
    static const ADMBasicSuite2 table = [] {
        ADMBasicSuite2 t{};
        POISON(ADMBasicSuite2, kADMBasicSuite, GetIndexString);
        return t;
    }();
    return &table;
}

template <>
const ADMDialogSuite3* poisonedTable<ADMDialogSuite3>() {
    static const ADMDialogSuite3 table = [] {
        ADMDialogSuite3 t{};
        POISON(ADMDialogSuite3, kADMDialogSuite, Modal);
        POISON(ADMDialogSuite3, kADMDialogSuite, GetItem);
        POISON(ADMDialogSuite3, kADMDialogSuite, GetUserData);
        return t;
    }();
    return &table;
}

template <>
const ADMItemSuite4* poisonedTable<ADMItemSuite4>() {
    static const ADMItemSuite4 table = [] {
        ADMItemSuite4 t{};
        POISON(ADMItemSuite4, kADMItemSuite, SetNotifyProc);
        POISON(ADMItemSuite4, kADMItemSuite, DefaultNotify);
        POISON(ADMItemSuite4, kADMItemSuite, SetText);
        return t;
    }();
    return &table;
}

template <>
const ADMIconSuite1* poisonedTable<ADMIconSuite1>() {
    static const ADMIconSuite1 table = [] {
        ADMIconSuite1 t{};
        POISON(ADMIconSuite1, kADMIconSuite, GetFromResource);
        POISON(ADMIconSuite1, kADMIconSuite, Destroy);
        POISON(ADMIconSuite1, kADMIconSuite, GetWidth);
        POISON(ADMIconSuite1, kADMIconSuite, GetHeight);
        return t;
    }();
    return &table;
}

}  // namespace dedover::host::suites
