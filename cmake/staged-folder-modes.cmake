# SPDX-License-Identifier: MIT
# Run by CPack once the files are installed into its staging folder, before
# it packs them. install() makes folders with the modes asked for less the
# builder's umask, so the same sources would give other packages under a
# strict umask: every folder is made what a system's folder is, writable by
# its owner and open to everyone.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
