// The C interface's entries: each checks its arguments and handles, converts the plain records,
// calls the manager, and turns anything thrown into a status, so that nothing crosses the C
// boundary. The flights' entries are in VOKCFlightEntries.cpp.

#include "VOKImmersiveCameraBaseC.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKLibraryVersion.h"
#include "VOKSettingRepository.h"
#include "VOKStorableText.h"
#include "VOKString.h"
#include "c/VOKCEntry.h"
#include "c/VOKCFilter.h"
#include "c/VOKCHandles.h"
#include "c/VOKCRecords.h"
#include "c/VOKCViewerState.h"
#include "manager/VOKSnapFiniteness.h"

// The entries pass the manager's HRESULT on by a plain cast to VOKCStatus, which is only right
// while these values agree.
static_assert(VOKC_S_OK == S_OK && VOKC_E_FAIL == E_FAIL && VOKC_E_INVALIDARG == E_INVALIDARG,
              "the C statuses are the library's");
static_assert(VOKC_SCREEN_IN_MODEL_FILTER == ScreenInModelFilter &&
                  VOKC_VIEWPOINT_FILTER == ViewpointFilter &&
                  VOKC_POINT_OF_INTEREST_FILTER == PointOfInterestFilter,
              "the C filter types are the library's");

namespace {

using Services = VOKTrackingServices;

const char kNotManager[] = "the manager handle is not the live manager (destroyed, or never one)";
const char kNotViewer[] = "the viewer handle is not a live viewer (destroyed, or never one)";

// Counts the terminating null too: "abc" needs 4 bytes.
VOKCInt32 NeededSize(const char* text) {
    return static_cast<VOKCInt32>(std::strlen(text)) + 1;
}

// Hands text out as the C interface does: needed size always, the text when buffer is big enough.
VOKCStatus HandOut(const char* text, char* buffer, VOKCInt32 size, VOKCInt32* needed) {
    const VOKCInt32 bytes = NeededSize(text);
    if (needed) *needed = bytes;
    // Without a buffer the call is a size query and succeeds: for "abc", *needed becomes 4 and
    // nothing else is written.
    if (!buffer) return VOKC_S_OK;
    // All or nothing: with "abc" and a size of 3 the buffer is left as it was, not filled with a
    // cut text.
    if (size < bytes) return VOKC_E_NOT_SUFFICIENT_BUFFER;
    std::memcpy(buffer, text, static_cast<std::size_t>(bytes));
    return VOKC_S_OK;
}

std::string IndexRule(VOKCInt32 index) {
    return "the index " + std::to_string(index) + " is not 1 to " +
           std::to_string(VOKImmersiveSnapManager::GetMaxSnapInSettings());
}

// Both ends count: 1 is the first index and the maximum itself is the last; 0 is refused.
bool IsIndex(VOKCInt32 index) {
    return index >= 1 && index <= VOKImmersiveSnapManager::GetMaxSnapInSettings();
}

// Runs body with the live manager that handle names; refuses any other handle.
template <typename Body>
VOKCStatus WithManager(const char* failure, VOKCManager* handle, Body body) {
    // The handle is looked up inside Run, so that something thrown by the lookup becomes a status
    // just as it does for body. Body gets a reference and need not test for null.
    return VOKCEntry::Run(failure, [&] {
        VOKImmersiveSnapManager* manager = VOKCHandles::LiveManager(handle);
        if (!manager) return VOKCEntry::Refuse(kNotManager);
        return body(*manager);
    });
}

// Runs tell on the live manager's tracking services; refuses any other handle.
template <typename Tell>
VOKCStatus TellServices(VOKCManager* handle, Tell tell) {
    return WithManager("", handle, [&](VOKImmersiveSnapManager& manager) {
        tell(manager.GetTrackingServices());
        return VOKC_S_OK;
    });
}

// Writes what ask answers of the live manager's tracking services into *out; refuses any other
// handle, and a null out with noPlace as the text.
template <typename T, typename Ask>
VOKCStatus AskServices(VOKCManager* handle, T* out, const char* noPlace, Ask ask) {
    return WithManager("", handle, [&](VOKImmersiveSnapManager& manager) {
        // The handle has been checked by now, so when both are wrong the caller is told about the
        // handle.
        if (!out) return VOKCEntry::Refuse(noPlace);
        *out = ask(manager.GetTrackingServices());
        return VOKC_S_OK;
    });
}

// The viewer a handle names, null (refused) when it is not live. A null handle is allowed where
// nullable says so.
bool LiveViewer(VOKCViewer* viewer, bool nullable) {
    // A null viewer is accepted at once where nullable allows it; otherwise the handle has to be
    // among the live viewers. Callers test this before they call Prepare, which uses the viewer's
    // members.
    return (nullable && !viewer) || VOKCHandles::Viewers().Has(viewer);
}

}  // namespace

extern "C" {

VOKCStatus VOKC_CALL VOKC_GetInstance(VOKCManager** manager) {
    return VOKCEntry::Run("the manager could not be built", [&] {
        if (!manager) return VOKCEntry::Refuse("no place for the manager handle");
        *manager = nullptr;
        // The caller's handle was cleared just before, so a failure from here on leaves null there
        // and not an older value.
        VOKImmersiveSnapManager* instance = VOKImmersiveSnapManager::GetInstance();
        if (!instance) return VOKC_E_OUTOFMEMORY;
        // From here on LiveManager can recognise the handle. It is the manager's own address in
        // another type, so there is no separate handle object to free.
        VOKCHandles::SetManager(instance);
        // This is what VOKC_SetSettingsDirectory looks at: the folder has to be chosen before a
        // manager is handed out.
        VOKCHandles::MarkSettingsInUse();
        *manager = reinterpret_cast<VOKCManager*>(instance);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_DestroyInstance(VOKCManager* handle) {
    return WithManager("", handle, [&](VOKImmersiveSnapManager& manager) {
        // Retired before the delete, so that no lookup finds a manager that is being torn down.
        // Later calls with the old handle are then refused through kNotManager.
        VOKCHandles::SetManager(nullptr);
        delete &manager;
        return VOKC_S_OK;
    });
}

// Takes no handle, so a host can ask for the range of indices, 1 to this value, before it has a
// manager.
VOKCInt32 VOKC_CALL VOKC_GetMaxSnapInSettings(void) {
    return VOKImmersiveSnapManager::GetMaxSnapInSettings();
}

VOKCStatus VOKC_CALL VOKC_CreateViewer(const VOKCViewerCallbacks* callbacks, VOKCViewer** viewer) {
    return VOKCEntry::Run("", [&] {
        if (!viewer) return VOKCEntry::Refuse("no place for the viewer handle");
        *viewer = nullptr;
        VOKCViewerCallbacks complete;
        // The null test comes first because Complete reads the table's size straight away. On
        // success, complete holds a full table of the current size, and the host's own table is
        // not needed after this call.
        if (!callbacks || !VOKCViewer::Complete(callbacks, complete))
            return VOKCEntry::Refuse(
                "the callback table is missing, of a size this library does not know, or "
                "lacks a required callback");
        // With nothrow, a lack of memory for the viewer object reaches Adopt as null and not as an
        // exception.
        return VOKCHandles::Viewers().Adopt(new (std::nothrow) VOKCViewer(complete), viewer);
    });
}

VOKCStatus VOKC_CALL VOKC_DestroyViewer(VOKCViewer* viewer) {
    return VOKCEntry::Run(
        "", [&] { return VOKCHandles::Viewers().Destroy<VOKCViewer>(viewer, kNotViewer); });
}

VOKCStatus VOKC_CALL VOKC_ReportCallbackFailure(VOKCStatus status) {
    // Leaves the text of the running call alone: its entry sets it once the callback returns.
    return VOKCCallbackFailure::Report(status);
}

VOKCStatus VOKC_CALL VOKC_InitSnap(VOKCSnap* snap) {
    return VOKCEntry::Run("", [&] {
        if (!snap) return VOKCEntry::Refuse("no snap to fill");
        // The values come from the class's own constructor, so the C record needs no second list
        // of defaults that could drift from it.
        const VOKImmersiveSnap defaults;
        vokc_records::ToRecord(defaults, *snap);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_CaptureImmersiveSnap(VOKCManager* handle, VOKCSnap* snap,
                                               VOKCViewer* viewer) {
    const char failure[] = "the projection direction lies in the screen plane";
    return WithManager(failure, handle, [&](VOKImmersiveSnapManager& manager) {
        if (!snap) return VOKCEntry::Refuse("no snap to capture into");
        // Refused before Prepare is called, since that reads the viewer's callbacks and may run
        // them.
        if (!LiveViewer(viewer, false)) return VOKCEntry::Refuse(kNotViewer);
        // Capture may write part of the snap and still fail: the record gets what it wrote.
        VOKImmersiveSnap captured;
        // The caller's record goes in first, so that fields the capture leaves alone come back
        // with the values they had. The record must therefore be filled before the call, for
        // instance by VOKC_InitSnap.
        vokc_records::ToSnap(*snap, captured);
        const HRESULT status = manager.CaptureImmersiveSnap(captured, viewer->Prepare());
        vokc_records::ToRecord(captured, *snap);
        return VOKCStatus(status);
    });
}

VOKCStatus VOKC_CALL VOKC_RestoreImmersiveSnap(VOKCManager* handle, const VOKCSnap* snap,
                                               VOKCInt32 filterType, VOKCViewer* viewer) {
    const char failure[] =
        "the head matrix cannot be had, or the screen-in-model projection lies in the snap's "
        "screen plane";
    return WithManager(failure, handle, [&](VOKImmersiveSnapManager& manager) {
        if (!snap) return VOKCEntry::Refuse("no snap to restore");
        // Declared here so that it outlives the restore below, which uses what filter.Get()
        // returns. Get is only reached once Make has accepted the type.
        VOKCFilter filter;
        if (!filter.Make(filterType)) return VOKCEntry::Refuse(VOKCFilter::Unknown(filterType));
        if (!LiveViewer(viewer, false)) return VOKCEntry::Refuse(kNotViewer);
        VOKImmersiveSnap restored;
        vokc_records::ToSnap(*snap, restored);
        // Refused before the host's callbacks are asked for anything, as the library refuses it
        // before any call on the viewpoint.
        if (!VOKSnapFiniteness::IsFinite(restored))
            return VOKCEntry::Refuse("the snap holds a value that is not finite");
        // Prepare comes last because it runs the host's tracking callbacks; by then the handles,
        // the filter type and the snap's values have passed their checks.
        return VOKCStatus(manager.RestoreImmersiveSnap(&restored, filter.Get(), viewer->Prepare()));
    });
}

VOKCStatus VOKC_CALL VOKC_IsSnapAtIndex(VOKCManager* handle, VOKCInt32 index) {
    return WithManager("no snap is stored there", handle, [&](VOKImmersiveSnapManager& manager) {
        // Checked here as well as being passed on, so that the problem text can name the index and
        // the allowed range.
        if (!IsIndex(index)) return VOKCEntry::Refuse(IndexRule(index));
        return VOKCStatus(manager.IsSnapAtIndex(index));
    });
}

VOKCStatus VOKC_CALL VOKC_SetSettingsImmersiveSnap(VOKCManager* handle, VOKCInt32 index,
                                                   const VOKCSnap* snap, VOKCInt32 filterType,
                                                   const char* name, const char* comment) {
    return WithManager("the snap was not stored", handle, [&](VOKImmersiveSnapManager& manager) {
        if (!IsIndex(index)) return VOKCEntry::Refuse(IndexRule(index));
        if (!snap) return VOKCEntry::Refuse("no snap to store");
        VOKCFilter filter;
        if (!filter.Make(filterType)) return VOKCEntry::Refuse(VOKCFilter::Unknown(filterType));
        // Only null pointers are refused here. An empty name goes on to the manager, and its
        // refusal is put into words below; an empty comment is let through.
        if (!name || !comment) return VOKCEntry::Refuse("no name or no comment");
        VOKImmersiveSnap stored;
        vokc_records::ToSnap(*snap, stored);
        VOKString storedName(name), storedComment(comment);
        const HRESULT status = manager.SetSettingsImmersiveSnap(index, &stored, filter.Get(),
                                                                storedName, storedComment);
        // The manager refuses these before it writes; say which it was.
        if (status == E_FAIL && !*name) VOKCLastProblem::Set("the name is empty");
        // Tested after the empty name, so with an empty name and a comment that is not UTF-8 this
        // text is the one set last. An E_FAIL with neither cause sets no text here.
        if (status == E_FAIL && !(VOKStorableText::IsStorable(std::string_view(name)) &&
                                  VOKStorableText::IsStorable(std::string_view(comment))))
            VOKCLastProblem::Set("the name or the comment is not UTF-8 text");
        return VOKCStatus(status);
    });
}

// Loads once, then checks both buffers before it writes either text, so a buffer that is too small
// leaves name, comment, snap and filterType as they were, while the needed sizes are still
// written. A caller can ask with null buffers, allocate, and ask again; snap and filterType must
// be given both times.
VOKCStatus VOKC_CALL VOKC_GetSettingsImmersiveSnap(VOKCManager* handle, VOKCInt32 index,
                                                   VOKCSnap* snap, VOKCInt32* filterType,
                                                   char* name, VOKCInt32 nameSize,
                                                   VOKCInt32* nameNeeded, char* comment,
                                                   VOKCInt32 commentSize,
                                                   VOKCInt32* commentNeeded) {
    const char failure[] = "no snap loads there (never stored, removed, or incomplete)";
    return WithManager(failure, handle, [&](VOKImmersiveSnapManager& manager) {
        if (!snap || !filterType) return VOKCEntry::Refuse("no snap or no filter type to fill");
        if (nameSize < 0 || commentSize < 0) return VOKCEntry::Refuse("a buffer size is negative");
        if (!IsIndex(index)) return VOKCEntry::Refuse(IndexRule(index));
        VOKImmersiveSnap* loaded = nullptr;
        VOKImmersiveRestoreFilter* loadedFilter = nullptr;
        VOKString loadedName, loadedComment;
        const HRESULT status = manager.GetSettingsImmersiveSnap(index, &loaded, &loadedFilter,
                                                                loadedName, loadedComment);
        // The caller's now: copied out, then released on every way out.
        VOKCSnap record = {};
        VOKCInt32 type = 0;
        // Each object is tested on its own and not by the status, so one that came back without
        // the other, or along with a failure, is still copied and released.
        if (loaded) vokc_records::ToRecord(*loaded, record);
        if (loadedFilter) type = loadedFilter->GetType();
        if (loaded) loaded->Release();
        if (loadedFilter) loadedFilter->Release();
        // Leaves before a size or text is written. Other failures go on, so the caller still gets
        // the sizes and texts with the failing status.
        if (status == E_INVALIDARG) return VOKCStatus(status);

        const char* nameText = loadedName.CastToCharPtr();
        const char* commentText = loadedComment.CastToCharPtr();
        if (nameNeeded) *nameNeeded = NeededSize(nameText);
        if (commentNeeded) *commentNeeded = NeededSize(commentText);
        // Both are tested before either is copied: if the name "Desk" needs 5 bytes and nameSize
        // is 4, the comment is not written either, even if it fits. A null buffer is not tested,
        // since it only asks for the size.
        if ((name && nameSize < NeededSize(nameText)) ||
            (comment && commentSize < NeededSize(commentText))) {
            VOKCLastProblem::Set("a buffer is smaller than its text");
            return VOKC_E_NOT_SUFFICIENT_BUFFER;
        }
        // The results can be dropped: the sizes were checked above, and a null buffer is skipped
        // with success.
        HandOut(nameText, name, nameSize, nullptr);
        HandOut(commentText, comment, commentSize, nullptr);
        // On a status other than S_OK the caller's snap and filter type keep their values,
        // although the texts have been written.
        if (status == S_OK) {
            *snap = record;
            *filterType = type;
        }
        return VOKCStatus(status);
    });
}

VOKCStatus VOKC_CALL VOKC_RemoveSettingsImmersiveSnap(VOKCManager* handle, VOKCInt32 index) {
    return WithManager("the snap was not removed", handle, [&](VOKImmersiveSnapManager& manager) {
        if (!IsIndex(index)) return VOKCEntry::Refuse(IndexRule(index));
        return VOKCStatus(manager.RemoveSettingsImmersiveSnap(index));
    });
}

VOKCStatus VOKC_CALL VOKC_SetSettingsLastImmersiveSnapId(VOKCManager* handle,
                                                         VOKCInt32 identifier) {
    const char failure[] = "the last snap identifier was not stored";
    return WithManager(failure, handle, [&](VOKImmersiveSnapManager& manager) {
        // Zero is a valid identifier; only values below it are refused.
        if (identifier < 0) return VOKCEntry::Refuse("the identifier is negative");
        return VOKCStatus(manager.SetSettingsLastImmersiveSnapId(identifier));
    });
}

VOKCStatus VOKC_CALL VOKC_GetSettingsLastImmersiveSnapId(VOKCManager* handle,
                                                         VOKCInt32* identifier) {
    const char failure[] = "the last snap identifier cannot be read";
    return WithManager(failure, handle, [&](VOKImmersiveSnapManager& manager) {
        if (!identifier) return VOKCEntry::Refuse("no identifier to fill");
        // Handed to the caller whatever the status, so it starts at 0: a failing read that leaves
        // it alone gives 0 and not an undefined value.
        int stored = 0;
        const HRESULT status = manager.GetSettingsLastImmersiveSnapId(stored);
        *identifier = stored;
        return VOKCStatus(status);
    });
}

VOKCStatus VOKC_CALL VOKC_SetOdtMode(VOKCManager* handle, VOKCInt32 odtMode) {
    // The value goes on as given; no range is checked here.
    return TellServices(handle, [&](Services& services) { services.SetOdtMode(odtMode); });
}

VOKCStatus VOKC_CALL VOKC_GetOdtMode(VOKCManager* handle, VOKCInt32* odtMode) {
    return AskServices(handle, odtMode, "no mode to fill",
                       [](Services& services) { return services.GetOdtMode(); });
}

VOKCStatus VOKC_CALL VOKC_SetTrackingInOdtMode(VOKCManager* handle, VOKCInt32 tracking) {
    return TellServices(handle,
                        [&](Services& services) { services.SetTrackingInOdtMode(tracking); });
}

VOKCStatus VOKC_CALL VOKC_GetTrackingInOdtMode(VOKCManager* handle, VOKCInt32* tracking) {
    return AskServices(handle, tracking, "no flag to fill",
                       [](Services& services) { return services.GetTrackingInOdtMode(); });
}

VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModel(VOKCManager* handle, const VOKCHeadPose* head) {
    // Uses WithManager directly because TellServices gives its callable no way to refuse a null
    // argument.
    return WithManager("", handle, [&](VOKImmersiveSnapManager& manager) {
        if (!head) return VOKCEntry::Refuse("no head pose");
        manager.GetTrackingServices().SetHeadMatrixInModel(vokc_records::ToMatrix(*head));
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModelScale(VOKCManager* handle, float scale) {
    return TellServices(handle,
                        [&](Services& services) { services.SetHeadMatrixInModelScale(scale); });
}

VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModelTranslation(VOKCManager* handle,
                                                          const VOKCVector3* translation) {
    return WithManager("", handle, [&](VOKImmersiveSnapManager& manager) {
        // Tested before the conversion, which reads through the pointer.
        if (!translation) return VOKCEntry::Refuse("no translation");
        manager.GetTrackingServices().SetHeadMatrixInModelTranslation(
            vokc_records::ToVector(*translation));
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_GetHeadMatrixInModel(VOKCManager* handle, VOKCViewer* viewer,
                                               VOKCHeadPose* head, float* scale) {
    const char failure[] = "the viewer's head matrix cannot be had";
    return WithManager(failure, handle, [&](VOKImmersiveSnapManager& manager) {
        if (!head || !scale) return VOKCEntry::Refuse("no head pose or no scale to fill");
        if (!LiveViewer(viewer, true)) return VOKCEntry::Refuse(kNotViewer);
        // The pose and the scale are read as well as written: the caller's values are the starting
        // ones, so both have to be set before the call.
        VOK4x4Matrix matrix = vokc_records::ToMatrix(*head);
        float answered = *scale;
        // A null viewer is passed on as null, and then no host callback runs. With a live one,
        // Prepare refreshes the tracking source that this query sees.
        const HRESULT status = manager.GetTrackingServices().GetHeadMatrixInModel(
            viewer ? viewer->Prepare() : nullptr, matrix, answered);
        // Statuses above zero count as success too: 1 writes both outputs, while a negative one
        // leaves the caller's values alone.
        if (status >= 0) {
            *head = vokc_records::ToRecord(matrix);
            *scale = answered;
        }
        return VOKCStatus(status);
    });
}

VOKCStatus VOKC_CALL VOKC_IsViewpointTracking(VOKCManager* handle, VOKCViewer* viewer,
                                              VOKCInt32* tracking) {
    return WithManager("", handle, [&](VOKImmersiveSnapManager& manager) {
        if (!tracking) return VOKCEntry::Refuse("no flag to fill");
        // Null is allowed and asks the services without a host viewer; a viewer that is given must
        // be live.
        if (!LiveViewer(viewer, true)) return VOKCEntry::Refuse(kNotViewer);
        *tracking =
            manager.GetTrackingServices().IsViewpointTracking(viewer ? viewer->Prepare() : nullptr);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_GetLastProblem(char* text, VOKCInt32 textSize, VOKCInt32* textNeeded) {
    // Returned directly and not through VOKCEntry::Run, because entries that go through it set the
    // very text that is read here. For the same reason this refusal has no text of its own.
    if (textSize < 0) return VOKC_E_INVALIDARG;
    return HandOut(VOKCLastProblem::Text().c_str(), text, textSize, textNeeded);
}

VOKCStatus VOKC_CALL VOKC_GetVersion(VOKCInt32* major, VOKCInt32* minor, VOKCInt32* patch) {
    return VOKCEntry::Run("", [&] {
        // Each place may be null, so a caller can ask for just the parts it wants.
        if (major) *major = VOKLibraryVersion::Major();
        if (minor) *minor = VOKLibraryVersion::Minor();
        if (patch) *patch = VOKLibraryVersion::Patch();
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_SetSettingsDirectory(const char* directory) {
    return VOKCEntry::Run("", [&] {
        if (!directory || !*directory || !VOKStorableText::IsStorable(std::string_view(directory)))
            return VOKCEntry::Refuse("the settings folder is missing, empty or not UTF-8 text");
        // u8path expects UTF-8, which the check above has established, so the order of the two
        // matters. A relative folder such as "snaps" is refused, since its meaning would change
        // with the process's current directory.
        if (!std::filesystem::u8path(directory).is_absolute())
            return VOKCEntry::Refuse(std::string("the settings folder ") + directory +
                                     " is not an absolute path");
        // VOKC_GetInstance marks the settings as in use, so this call has to come before it. The
        // folder itself is acceptable at this point and only the moment is wrong, so the text says
        // that and the earlier choice is kept.
        if (VOKCHandles::SettingsInUse()) {
            VOKCLastProblem::Set(
                "the settings folder is chosen before the stored snaps are first used; it stays "
                "as it is");
            return VOKC_E_FAIL;
        }
        VOKSettingRepository::SetStorageDirectory(directory);
        return VOKC_S_OK;
    });
}

VOKCInt32 VOKC_CALL VOKC_GetFilterTypeCount(void) {
    return VOKImmersiveRestoreFilterFactory::TypeCount();
}

VOKCStatus VOKC_CALL VOKC_GetFilterTypeName(VOKCInt32 type, char* name, VOKCInt32 nameSize,
                                            VOKCInt32* nameNeeded) {
    return VOKCEntry::Run("", [&] {
        // Comes first because the name is looked up by this type further down.
        if (!VOKImmersiveRestoreFilterFactory::IsKnownType(type))
            return VOKCEntry::Refuse(VOKCFilter::Unknown(type));
        if (nameSize < 0) return VOKCEntry::Refuse("the buffer size is negative");
        const VOKCStatus status =
            HandOut(VOKImmersiveRestoreFilterFactory::Name(type), name, nameSize, nameNeeded);
        // HandOut only returns a status, so the text is set here. A null name is a size query and
        // does not get this far as a failure.
        if (status < 0) VOKCLastProblem::Set("the buffer is smaller than the name");
        return status;
    });
}

}  // extern "C"
