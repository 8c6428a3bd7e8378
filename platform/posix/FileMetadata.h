#pragma once

#include "platform/system/NewFile.h"

#include <vector>

namespace SystemCalls::Posix {

// Whether the new file gets write for its owner, so that a read-only file
// does not stay read-only, or the mode exactly as the old one had it.
enum class OwnerWrite { Add, AsItWas };

// Gives the new file what the old one has besides its bytes: the owner
// where the system allows it (root), the group, the mode with its set-ID
// bits (and write for the owner where asked), and the extended attributes
// the writer can see (ACLs, SELinux label, user attributes) with the same
// names and values; an attribute the new file got on its own (from the
// folder's default ACL) is removed. Then checks the new file and lists
// what it does not have as the old one had it.
std::vector<Unkept> GiveMetadata(int oldFile, int newFile, OwnerWrite ownerWrite);

}  // namespace SystemCalls::Posix
