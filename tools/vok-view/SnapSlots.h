#pragma once
// The viewer's snaps, through the library: capture the present view to a slot (1 to 10), restore
// a slot into the viewer under a chosen filter, and say what a slot holds. Snaps live in the
// settings repository "ImmersiveSnap", the one vok-snap reads, in the directory given (or the
// repository's default directory).
//
// The library's statuses come back unchanged; Problem() then says why in one line.

#include <string>

#include "CameraViewer.h"

class VOKImmersiveRestoreFilter;
#include "VOKImmersiveRestoreFilterType.h"
#include "VOKImmersiveSnap.h"
#include "VOKStatus.h"

class SnapSlots {
public:
    // directory is UTF-8; empty means the repository's default directory. Opens no file yet.
    explicit SnapSlots(const std::string& directory);

    static int SlotCount();
    // The filter factory's name of type; "type N" for a type it does not know.
    static std::string FilterName(int type);

    // Captures viewer's present view and stores it at slot with the filter's type, name and
    // comment; remembers slot as the last snap identifier. Capture then Store.
    HRESULT Save(int slot, CameraViewer& viewer, VOKImmersiveRestoreFilterType filter,
                 const std::string& name, const std::string& comment);
    // Captures viewer's present view into snap; nothing is written.
    HRESULT Capture(CameraViewer& viewer, VOKImmersiveSnap& snap);
    // Stores snap at slot (a durable write: the caller does it outside a frame) and remembers
    // slot as the last snap identifier.
    HRESULT Store(int slot, const VOKImmersiveSnap& snap, VOKImmersiveRestoreFilterType filter,
                  const std::string& name, const std::string& comment);
    // Loads the snap at slot and restores it into viewer with filter (not the stored one); the
    // viewer then follows its moved viewpoint. The viewer is untouched on failure. Nothing is
    // written. loaded, when not null, receives the snap as loaded.
    HRESULT Restore(int slot, CameraViewer& viewer, VOKImmersiveRestoreFilterType filter,
                    VOKImmersiveSnap* loaded = nullptr);
    // Loads the snap at slot into snap; nothing else is touched.
    HRESULT Load(int slot, VOKImmersiveSnap& snap);
    // A new filter object of that type (the one place vok-view makes filters); null for
    // another value.
    static VOKImmersiveRestoreFilter* NewFilter(VOKImmersiveRestoreFilterType type);
    // Whether slot holds a snap that loads; when it does, its name and stored filter type.
    bool Describe(int slot, std::string& name, int& storedFilter);
    // The first slot that holds no snap, 0 when all do.
    int FirstFreeSlot();
    // The last snap identifier stored, 0 when none.
    int LastSlot();

    // Whether the repository can be opened (a settings file that does not parse, for one,
    // cannot); Problem() says why not.
    bool Available();

    // A new manager that scans storage afresh, as a new process would: the old manager is
    // deleted and every open repository forgotten.
    void Reopen();

    // One line on the last failure (the repository's reason when it gave one).
    const std::string& Problem() const { return _problem; }

private:
    // The manager, pointed at this directory; null (and Problem set) when none can be had.
    class VOKImmersiveSnapManager* Manager();
    void NoteFailure(const std::string& what);

    std::string _directory;
    std::string _problem;
};
