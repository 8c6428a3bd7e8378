#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12, as root,
# or the packages given as arguments.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
    qt6-qpa-plugins fonts-dejavu-core fonts-liberation2
    # a serif with tall lines, as Wine puts in Arial's place, for the tests
    fonts-urw-base35
    apache2 qt6-translations-l10n
    libattr1-dev libacl1-dev pkg-config libxml2-dev
    # a file system without O_TMPFILE for the tests: FAT through FUSE
    dosfstools fusefat
    # formatting and static analysis (Debian 12's: version 14)
    clang-format clang-tidy
    # building the Debian package and checking it
    dpkg-dev lintian desktop-file-utils appstream man-db
)
# Another script names the packages it needs instead.
if (($#)); then
    packages=("$@")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Fehlende Pakete: ${missing[*]} (bitte als root ausführen)" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
