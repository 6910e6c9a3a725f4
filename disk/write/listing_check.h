// The listing check of the disk writing operations (the rule of common/listing_promise.h):
// the result is listed in both views from the bytes about to be written, and the objects
// of each view's tree are compared with those before the change.
#pragma once
#include <cstdint>

#include "common/writing/listing_promise.h"
#include "common/naming/naming.h"
#include "common/settings/settings.h"
#include "common/base/status.h"

namespace ox::disk {

struct TreeNode;

// The objects of one view's tree, as keys.
class ViewListing {
 public:
  ViewListing() = default;
  ViewListing(const ViewListing&) = delete;
  ViewListing& operator=(const ViewListing&) = delete;
  ~ViewListing();

  // Lists image bytes in `view` over a tree of its own. `asShown` opens them as the
  // reading side does and first builds its listing, and returns its failure.
  Status List(uint8_t* bytes, uint32_t size, int32_t view, const NamingMode& naming, bool asShown);
  // Collects the objects of a tree, keeping their nodes for DropGone while the tree lives.
  Status Collect(const TreeNode* root);
  // Drops the objects a deletion has taken off the disk, and counts them.
  void DropGone(uint32_t* files, uint32_t* directories);

  ListingKey* keys() const { return keys_; }
  uint32_t count() const { return count_; }

 private:
  void Free();
  void CollectBelow(const TreeNode* node);

  ListingKey* keys_ = nullptr;
  const TreeNode** nodes_ = nullptr;  // the node of each key
  uint32_t count_ = 0;
};

// Index of a view in a pair of listings.
inline int ViewIndex(int32_t view) { return view == kViewSimple ? 0 : 1; }

// Lists the result in both views (the listing's own failure is returned), and checks
// each view's objects against those before with CheckListingPromise.
Status CheckWrittenImage(uint8_t* bytes, uint32_t size, const NamingMode& naming, ViewListing (&before)[2],
                         const ListingChange (&change)[2]);

}  // namespace ox::disk
