#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The signing step (cmake/WindowsSigning.cmake), tried with a throwaway
# self-signed code-signing certificate made here, its key kept under a
# password:
# - installed with the certificate named in the environment, the portable
#   folder's quorvane.exe is signed, and osslsigncode verifies it against
#   that certificate, and not against another one; the signature is all that
#   differs from the unsigned program;
# - the installer made of that folder is signed and verifies the same way;
# - installed without one, the program is not signed;
# - a certificate without its key stops the installation.
#
#   signing.sh BUILD-DIRECTORY VERSION
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD-DIRECTORY VERSION" >&2; exit 2; }
build=$(realpath "$1") version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-signing.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() {
    echo "-- $*"
}
for tool in openssl osslsigncode; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
unset QUORVANE_SIGN_CERT QUORVANE_SIGN_KEY QUORVANE_SIGN_PASSWORD_FILE

# certificate NAME: a self-signed code-signing certificate NAME.pem with its
# key NAME.key, encrypted with the password in NAME.password.
certificate() {
    openssl rand -hex 16 >"$work/$1.password"
    openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Quorvane test signer $1" \
        -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
        -keyout "$work/$1.key" -passout "file:$work/$1.password" -out "$work/$1.pem" 2>"$work/$1.log" \
        || { cat "$work/$1.log" >&2; fail "openssl could not make a certificate"; }
}
certificate signer
certificate stranger

# install_folder DIR: the build's portable folder, installed into DIR; what
# CMake said is in $work/install.log.
install_folder() {
    cmake --install "$build" --prefix "$1" --component Runtime >"$work/install.log" 2>&1
}
# verify FILE CERTIFICATE: osslsigncode's verdict, its words in $work/verify.log.
verify() {
    osslsigncode verify -CAfile "$2" -in "$1" >"$work/verify.log" 2>&1
}

install_folder "$work/unsigned" || fail "the unsigned installation failed: $(cat "$work/install.log")"
if verify "$work/unsigned/quorvane.exe" "$work/signer.pem"; then
    fail "without a certificate the program is signed: $(cat "$work/verify.log")"
fi
grep -F 'No signature found' "$work/verify.log" >/dev/null \
    || fail "osslsigncode says of the unsigned program: $(cat "$work/verify.log")"
note "no certificate named: quorvane.exe is not signed"

export QUORVANE_SIGN_CERT="$work/signer.pem" QUORVANE_SIGN_KEY="$work/signer.key" \
    QUORVANE_SIGN_PASSWORD_FILE="$work/signer.password"
install_folder "$work/signed" || fail "the installation with a certificate failed: $(cat "$work/install.log")"
verify "$work/signed/quorvane.exe" "$work/signer.pem" \
    || fail "the signed program does not verify: $(cat "$work/verify.log")"
grep -F 'Signature verification: ok' "$work/verify.log" >/dev/null \
    || fail "osslsigncode does not say the program's signature is ok: $(cat "$work/verify.log")"
grep -F 'Quorvane test signer signer' "$work/verify.log" >/dev/null \
    || fail "the program's signer is not the certificate's: $(cat "$work/verify.log")"
note "certificate named: quorvane.exe is signed by 'Quorvane test signer signer' and verifies"
if verify "$work/signed/quorvane.exe" "$work/stranger.pem"; then
    fail "the signed program verifies against a certificate that did not sign it"
fi
note "against another certificate it does not verify"
osslsigncode remove-signature -in "$work/signed/quorvane.exe" -out "$work/removed.exe" >"$work/remove.log" 2>&1 \
    || fail "osslsigncode could not remove the signature: $(cat "$work/remove.log")"
# osslsigncode writes the PE header's checksum anew as it signs and again as
# it takes the signature off, and pads the program with zeros to a multiple
# of 8 bytes, where the signature begins: but for those, the program must be
# the unsigned one.
same_but_signing() {
    /usr/bin/python3 - "$1" "$2" <<'EOF_PY'
import struct
import sys

files = [bytearray(open(path, "rb").read()) for path in sys.argv[1:3]]
for data in files:
    # The optional header's CheckSum, 64 bytes into it, after the PE
    # signature and the file header (24 bytes) at e_lfanew.
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    data[pe + 88:pe + 92] = bytes(4)
removed, unsigned = files
padding = removed[len(unsigned):]
aligned = len(removed) == (len(unsigned) + 7) // 8 * 8
sys.exit(0 if aligned and padding == bytes(len(padding)) and removed[:len(unsigned)] == unsigned else 1)
EOF_PY
}
same_but_signing "$work/removed.exe" "$work/unsigned/quorvane.exe" \
    || fail "without its signature the signed program is not the unsigned one, its checksum and padding aside"
for file in $(cd "$work/unsigned" && find . -type f ! -name quorvane.exe | sort); do
    cmp "$work/unsigned/$file" "$work/signed/$file" || fail "signing changed $file"
done
note "the signature is all that differs; the libraries beside it are left as they are"

msi="$work/quorvane-$version-x64.msi"
cmake -D "QUORVANE_MSI_FOLDER=$work/signed" -D "QUORVANE_MSI_VERSION=$version" \
    -D QUORVANE_MSI_TIME=1797120000 -D "QUORVANE_MSI_OUTPUT=$msi" \
    -P "$root/cmake/WindowsInstaller.cmake" >"$work/msi.log" 2>&1 \
    || { cat "$work/msi.log" >&2; fail "the signed installer could not be made"; }
verify "$msi" "$work/signer.pem" || fail "the signed installer does not verify: $(cat "$work/verify.log")"
grep -F 'Signature verification: ok' "$work/verify.log" >/dev/null \
    || fail "osslsigncode does not say the installer's signature is ok: $(cat "$work/verify.log")"
if verify "$msi" "$work/stranger.pem"; then
    fail "the signed installer verifies against a certificate that did not sign it"
fi
note "the installer is signed by the same certificate and verifies, against no other"

export QUORVANE_SIGN_KEY=
if install_folder "$work/half"; then
    fail "a certificate without its key installed an unsigned program"
fi
grep -F 'signing needs both QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY' "$work/install.log" >/dev/null \
    || fail "a certificate without its key failed otherwise: $(cat "$work/install.log")"
note "a certificate without its key: the installation stops and says why"
