/* The Select filters; see filterHandler.h. */
#include "filterHandler.h"

#include <string.h>

#include "resource.h"
#include "shell.h"
#include "stringUtils.h"

/* Room for a text of 64 characters and its zero, in either string form. */
#define kFilterTextSize 65
/* The filter's name: the Pascal title followed by a zero byte. */
#define kFilterNameSize (kFilterTextSize + 1)
/* Category indexes 1, 3, ... 39: one pair per filter slot. */
#define kLastFilterIndex (2 * kMaxFilters)

#define kEligibilityMask (kArtLocked | kArtHidden)

/* ---------------------------------------------------------------- registration */

AIErr addFilters(SPInterfaceMessage *message)
{
    AIErr error = kNoErr;
    int16_t nIndex = 1;
    int16_t filterIndex = 0;
    char categoryStr[kFilterTextSize];
    char nameStr[kFilterTextSize];
    char filterName[kFilterNameSize];
    uint32_t titleLength = 0;
    PlatformAddFilterData filterData;
    AIMenuItemHandle menuItem = NULL;
    AIMenuGroup menuGroup = NULL;

    for (nIndex = 1; nIndex < kLastFilterIndex; nIndex += 2, filterIndex++) {
        /* Cleared first, so a read that fails without writing ends the list
         * (category) or gives an empty title (name). */
        categoryStr[0] = '\0';
        (void)sADMBasic->GetIndexString(message->d.self, kFilterStringsID, nIndex, categoryStr, kFilterTextSize);
        if (categoryStr[0] == '\0') break;

        nameStr[0] = '\0';
        (void)sADMBasic->GetIndexString(message->d.self, kFilterStringsID, nIndex + 1, nameStr, kFilterTextSize);

        (void)SUctopstr(categoryStr);
        (void)SUctopstr(nameStr);
        filterData.category = (unsigned char *)categoryStr;
        filterData.title = (unsigned char *)nameStr;

        titleLength = (unsigned char)nameStr[0];
        memmove(filterName, nameStr, titleLength + 1);
        filterName[titleLength + 1] = '\0';

        error = sFilter->AddFilter(message->d.self, filterName, &filterData, 0, &g->filters[filterIndex]);
        if (error) goto done;
        error = sFilter->GetFilterMenuItem(g->filters[filterIndex], &menuItem);
        if (error) goto done;
        error = sMenu->UpdateMenuItemAutomatically(menuItem, kAutoEnableMenuItemAction, 0, 0, 0, 0,
                                                   kIfOpenDocument, 0);
        if (error) goto done;
        error = sMenu->GetItemMenuGroup(menuItem, &menuGroup);
        if (error) goto done;
        error = sMenu->SetMenuGroupOptions(menuGroup, 0);
        if (error) goto done;
    }

    g->numFilters = filterIndex;

done:
    return error;
}

/* ---------------------------------------------------------------- requests */

/* Without globals (a refused allocation at start-up, or a reload that
 * brought back none) no filter of ours is known: the request is for a
 * filter in no slot. */
AIErr filterGetParms(AIFilterMessage *message)
{
    AIErr error = kNoErr;

    if (g == NULL) goto done;

    if (message->filter == g->filters[0] && message->parameters == NULL) {
        (void)sAIMdMemory->MdMemoryNewHandle((uint32_t)sizeof(parms_t), &message->parameters);
        if (message->parameters == NULL) error = kOutOfMemoryErr;
    }

done:
    return error;
}

AIErr goFilter(AIFilterMessage *message)
{
    AIErr error = kNoErr;
    int16_t slot = 0;

    if (g == NULL) goto done;

    for (slot = 0; slot < kRoutedFilters; slot++) {
        if (message->filter == g->filters[slot]) break;
    }

    switch (slot) {
    case 0:
        error = selectText(message);
        break;
    case 1: case 2: case 3: case 4: case 5:
    case 6: case 7: case 8: case 9: case 10:
        error = selectPaths(message, slot);
        break;
    case 11:
        error = selectCompoundPaths(message);
        break;
    case 12:
        error = selectGroups(message);
        break;
    case 13:
        error = selectPluginGroups(message);
        break;
    case 14:
        error = selectMeshes(message);
        break;
    default:
        break;
    }

done:
    return error;
}

/* ---------------------------------------------------------------- match lists */

/* Disposes of a match list; a list that is none holds nothing. */
static void release_matches(AIArtHandle **matches)
{
    if (matches != NULL) (void)sAIMdMemory->MdMemoryDisposeHandle((AIMdMemoryHandle)matches);
}

/* Every object of the document of one art type, whatever its state. On
 * failure no list is handed back. */
static AIErr get_art_of_type(int16_t type, AIArtHandle ***matches, int32_t *numMatches)
{
    AIErr error = kNoErr;
    AIMatchingArtSpec spec;

    *matches = NULL;
    memset(&spec, 0, sizeof(spec));
    spec.type = type;
    spec.whichAttr = 0;
    spec.attr = 0;

    error = sAIMatch->GetMatchingArt(&spec, 1, matches, numMatches);
    if (error) {
        release_matches(*matches);
        *matches = NULL;
    }

    return error;
}

static AIErr get_paths(AIArtHandle ***matches, int32_t *numMatches)
{
    return get_art_of_type(kPathArt, matches, numMatches);
}

static AIErr get_compound_paths(AIArtHandle ***matches, int32_t *numMatches)
{
    return get_art_of_type(kCompoundPathArt, matches, numMatches);
}

static AIErr get_groups(AIArtHandle ***matches, int32_t *numMatches)
{
    return get_art_of_type(kGroupArt, matches, numMatches);
}

static AIErr get_pluginGroups(AIArtHandle ***matches, int32_t *numMatches)
{
    return get_art_of_type(kPluginArt, matches, numMatches);
}

static AIErr get_meshes(AIArtHandle ***matches, int32_t *numMatches)
{
    return get_art_of_type(kMeshArt, matches, numMatches);
}

static AIErr get_text_objects(AIArtHandle ***matches, int32_t *numMatches)
{
    return get_art_of_type(kTextArt, matches, numMatches);
}

/* ---------------------------------------------------------------- marks */

static AIErr mark_art(AIArtHandle art)
{
    return sAIArt->SetArtUserAttr(art, kArtSelected, kArtSelected);
}

/* Clears the selected attribute of every selected object, stopping at the
 * first one that cannot be cleared. */
static AIErr unselect_selection(void)
{
    AIErr error = kNoErr;
    AIArtHandle **matches = NULL;
    int32_t numMatches = 0;
    int32_t i = 0;

    error = sAIMatch->GetSelectedArt(&matches, &numMatches);
    if (error) goto done;

    for (i = 0; i < numMatches; i++) {
        error = sAIArt->SetArtUserAttr((*matches)[i], kArtSelected, 0);
        if (error) goto done;
    }

done:
    release_matches(matches);
    return error;
}

/*
 * The eligibility test: the object's layer is editable and visible, and the
 * object itself is neither locked nor hidden. Its parents are not asked.
 * An object without a layer cannot be on an editable, visible layer and is
 * not eligible. *eligible is meaningful only when 0 is returned.
 */
static AIErr is_eligible(AIArtHandle art, int *eligible)
{
    AIErr error = kNoErr;
    AILayerHandle layer = NULL;
    AIBoolean isEditable = kAIFalse;
    AIBoolean isVisible = kAIFalse;
    int32_t attributes = 0;

    *eligible = 0;

    error = sAIArt->GetLayerOfArt(art, &layer);
    if (error || layer == NULL) goto done;
    error = sLayer->GetLayerEditable(layer, &isEditable);
    if (error || !isEditable) goto done;
    error = sLayer->GetLayerVisible(layer, &isVisible);
    if (error || !isVisible) goto done;
    error = sAIArt->GetArtUserAttr(art, kEligibilityMask, &attributes);
    if (error || attributes != 0) goto done;

    *eligible = 1;

done:
    return error;
}

/* ---------------------------------------------------------------- the passes */

typedef AIErr (*Gatherer)(AIArtHandle ***matches, int32_t *numMatches);

/*
 * What a pass knows beside the entry it examines: the kind of path it
 * selects, its match list (read in place), the entry's place in it, and
 * how far the walks of the pass have seen the list.
 *
 * A walk that marks an object equal to the next entry not yet seen moves
 * `unseen` on past it. The group list comes in the order the walks mark
 * in, a group before what it holds, so the entries a walk passes are the
 * groups inside the walked group: all their contents are marked already,
 * and walking them again would change nothing. In any other order fewer
 * entries are passed, and those that are not are walked as usual.
 */
typedef struct PassState {
    int16_t selType;
    AIArtHandle **matches;
    int32_t numMatches;
    int32_t index;
    int32_t unseen; /* entries before it were marked by a walk of this pass */
} PassState;

/* A pass's own work on an eligible entry. *acted tells whether the entry
 * was acted on (and so becomes the pass's last entry). */
typedef AIErr (*EntryAction)(PassState *pass, AIArtHandle art, int *acted);

/*
 * The frame every pass shares: clear the selection, gather, and run the
 * pass's action on each eligible entry in list order. With skipRepeats an
 * entry equal to the last one acted on is passed over, even when skipped
 * entries stand between the two.
 */
static AIErr run_pass(Gatherer gather, int skipRepeats, EntryAction act, int16_t selType)
{
    AIErr error = kNoErr;
    AIArtHandle **matches = NULL;
    int32_t numMatches = 0;
    int32_t i = 0;
    AIArtHandle art = NULL;
    AIArtHandle lastArt = NULL;
    int eligible = 0;
    int acted = 0;
    PassState pass;

    error = unselect_selection();
    if (error) goto done;
    error = gather(&matches, &numMatches);
    if (error) goto done;

    memset(&pass, 0, sizeof(pass));
    pass.selType = selType;
    pass.matches = matches;
    pass.numMatches = numMatches;

    for (i = 0; i < numMatches; i++) {
        art = (*matches)[i];

        error = is_eligible(art, &eligible);
        if (error) goto done;
        if (!eligible) continue;
        if (skipRepeats && art == lastArt) continue;

        acted = 0;
        pass.index = i;
        error = act(&pass, art, &acted);
        if (error) goto done;
        if (acted) lastArt = art;
    }

done:
    release_matches(matches);
    return error;
}

static AIErr mark_entry(PassState *pass, AIArtHandle art, int *acted)
{
    AIErr error = kNoErr;

    (void)pass;
    error = mark_art(art);
    if (error) goto done;
    *acted = 1;

done:
    return error;
}

static AIErr select_children_of_entry(PassState *pass, AIArtHandle art, int *acted)
{
    AIErr error = kNoErr;

    (void)pass;
    error = selectChildren(art);
    if (error) goto done;
    *acted = 1;

done:
    return error;
}

static AIErr walk_children(AIArtHandle theArt, PassState *pass);
static void pass_marked(PassState *pass, AIArtHandle art);

/* A layer's root group has no parent and is never walked. A group that an
 * earlier walk of the pass marked has all its contents marked already: it
 * is acted on without walking it again. */
static AIErr select_group_entry(PassState *pass, AIArtHandle art, int *acted)
{
    AIErr error = kNoErr;
    AIArtHandle parent = NULL;

    error = sAIArt->GetArtParent(art, &parent);
    if (error || parent == NULL) goto done;
    if (pass->index >= pass->unseen) {
        /* The walk sees the list from after the entry and its repeats. */
        pass->unseen = pass->index + 1;
        pass_marked(pass, art);
        error = walk_children(art, pass);
        if (error) goto done;
    }
    *acted = 1;

done:
    return error;
}

/* Whether the path's parent is a group lying directly in plug-in art.
 *
 * Mend: a path without a parent passes the test at once; the type of a null
 * parent is never asked for. Asked, the host would refuse the null handle
 * and the refusal would end the whole pass, though such a path lies in no
 * plug-in art. */
static AIErr in_plugin_group(AIArtHandle art, int *inPluginGroup)
{
    AIErr error = kNoErr;
    AIArtHandle parent = NULL;
    int16_t type = kUnknownArt;

    *inPluginGroup = 0;

    error = sAIArt->GetArtParent(art, &parent);
    if (error || parent == NULL) goto done;
    error = sAIArt->GetArtType(parent, &type);
    if (error || type != kGroupArt) goto done;
    error = sAIArt->GetArtParent(parent, &parent);
    if (error || parent == NULL) goto done;
    error = sAIArt->GetArtType(parent, &type);
    if (error) goto done;

    *inPluginGroup = (type == kPluginArt);

done:
    return error;
}

/* The path pass does not pass over repeated entries: *acted is not used. */
static AIErr select_path_entry(PassState *pass, AIArtHandle art, int *acted)
{
    AIErr error = kNoErr;
    int16_t selType = pass->selType;
    AIBoolean isGuide = kAIFalse;
    AIBoolean isClosed = kAIFalse;
    int inPluginGroup = 0;
    int isDashed = 0;
    int mark = 0;
    AIPathStyle style;

    (void)acted;

    /* Guides are selected by the guide filter only, wherever they lie. */
    error = sAIPath->GetPathGuide(art, &isGuide);
    if (error) goto done;
    if (isGuide) {
        if (selType == kSelectGuides) error = mark_art(art);
        goto done;
    }

    error = in_plugin_group(art, &inPluginGroup);
    if (error || inPluginGroup) goto done;

    memset(&style, 0, sizeof(style));
    error = sAIPathStyle->GetPathStyle(art, &style);
    if (error) goto done;

    /* Paint flags compare with exactly 1 and exactly 0. */
    switch (selType) {
    case kSelectAllPaths:
        mark = 1;
        break;
    case kSelectOpenPaths:
    case kSelectClosedPaths:
        error = sAIPath->GetPathClosed(art, &isClosed);
        if (error) goto done;
        mark = (selType == kSelectClosedPaths) ? (isClosed != 0) : (isClosed == 0);
        break;
    case kSelectFilledPaths:
        mark = (style.fillPaint == 1);
        break;
    case kSelectUnfilledPaths:
        mark = (style.fillPaint == 0);
        break;
    case kSelectStrokedPaths:
        mark = (style.strokePaint == 1);
        break;
    case kSelectUnstrokedPaths:
        mark = (style.strokePaint == 0);
        break;
    case kSelectDashedPaths:
    case kSelectUndashedPaths:
        /* An unstroked path is never dashed, whatever its dash count. */
        isDashed = (style.strokePaint == 1 && style.stroke.dash.length != 0);
        mark = (selType == kSelectDashedPaths) ? isDashed : !isDashed;
        break;
    default: /* the guide filter on a non-guide, or an unknown kind */
        break;
    }

    if (mark) error = mark_art(art);

done:
    return error;
}

AIErr selectPaths(AIFilterMessage *message, int16_t selType)
{
    (void)message;
    return run_pass(get_paths, 0, select_path_entry, selType);
}

AIErr selectText(AIFilterMessage *message)
{
    (void)message;
    return run_pass(get_text_objects, 0, mark_entry, 0);
}

AIErr selectCompoundPaths(AIFilterMessage *message)
{
    (void)message;
    return run_pass(get_compound_paths, 1, select_children_of_entry, 0);
}

AIErr selectGroups(AIFilterMessage *message)
{
    (void)message;
    return run_pass(get_groups, 1, select_group_entry, 0);
}

AIErr selectPluginGroups(AIFilterMessage *message)
{
    (void)message;
    return run_pass(get_pluginGroups, 1, mark_entry, 0);
}

AIErr selectMeshes(AIFilterMessage *message)
{
    (void)message;
    return run_pass(get_meshes, 1, mark_entry, 0);
}

/* Moves the pass's unseen entry on past those equal to art (an object a
 * walk has just marked, or the entry a walk starts from). */
static void pass_marked(PassState *pass, AIArtHandle art)
{
    while (pass->unseen < pass->numMatches && (*pass->matches)[pass->unseen] == art) pass->unseen++;
}

/*
 * Walks the tree below theArt in pre-order without recursion, so that the
 * depth of the art costs no stack: the host's parent, first-child and
 * sibling links are the only memory the walk needs, with a count of the
 * levels descended to know when a climb is back at theArt's children.
 *
 * Mend: the walk is iterative and climbs with GetArtParent, where a
 * recursive walk (one call of itself per level) would overflow the stack on
 * art nested deeply enough; 100,000 levels cost no stack here. The host sees
 * the same marks and first-child and sibling queries, in the same order, as
 * the recursive walk makes (mark a node, ask for its first child, ..., then
 * ask for its next sibling); climbing from a node's last child to the node
 * adds one GetArtParent. A parent answer that contradicts the descent (none,
 * or theArt itself while levels are left to climb) ends the walk with 0;
 * marks made before it stay.
 *
 * The first failure ends the walk with its code; marks made before it stay.
 * With a pass, every object marked is checked against the pass's unseen
 * entry (see PassState).
 */
static AIErr walk_children(AIArtHandle theArt, PassState *pass)
{
    AIErr error = kNoErr;
    AIArtHandle art = NULL;
    AIArtHandle next = NULL;
    uint32_t depth = 0; /* levels below theArt's children */

    error = sAIArt->GetArtFirstChild(theArt, &art);
    if (error) goto done;

    while (art != NULL) {
        error = mark_art(art);
        if (error) goto done;
        if (pass != NULL) pass_marked(pass, art);

        error = sAIArt->GetArtFirstChild(art, &next);
        if (error) goto done;
        if (next != NULL) {
            art = next;
            depth++;
            continue;
        }

        /* No children: go on with the next sibling, of this node or of the
         * nearest ancestor below theArt that has one. */
        for (;;) {
            error = sAIArt->GetArtSibling(art, &next);
            if (error) goto done;
            if (next != NULL || depth == 0) break;

            error = sAIArt->GetArtParent(art, &next);
            if (error) goto done;
            /* Only a tree that contradicts the descents made gets here: the
             * walk ends with 0 (see above). */
            if (next == NULL || next == theArt) goto done;
            art = next;
            depth--;
        }
        art = next;
    }

done:
    return error;
}

AIErr selectChildren(AIArtHandle theArt)
{
    return walk_children(theArt, NULL);
}
