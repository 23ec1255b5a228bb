# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts and the private X server they share.

# The D-Bus address of the socket at path $1, escaped as D-Bus wants every
# byte but a few: the scratch folder is wherever TMPDIR says, blanks and all.
bus_address() {
    local path=$1 escaped= i byte
    for ((i = 0; i < ${#path}; i++)); do
        byte=${path:i:1}
        if [[ $byte == [-0-9A-Za-z_/.] ]]; then
            escaped+=$byte
        else
            printf -v byte '%%%02x' "'$byte"
            escaped+=$byte
        fi
    done
    printf 'unix:path=%s\n' "$escaped"
}
