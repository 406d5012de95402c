#!/usr/bin/env bash
# Copies the factory library (Resources/Factory) into the public libraries:
#   <machine-wide data>/Brackvane/Vantor/{Instruments,Sounds,Samples}
# where the machine-wide data folder is $VANTOR_ROOT/share when VANTOR_ROOT is set, else
# $XDG_DATA_HOME, else ~/.local/share. Only the factory files are written (same names are
# replaced); nothing else in those folders is touched.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source_dir="$repo_root/Resources/Factory"
public="$(public_libraries)"

for library in Instruments Sounds Samples; do
    [[ -d "$source_dir/$library" ]] || { echo "install-factory: $source_dir/$library is missing" >&2; exit 1; }
    mkdir -p "$public/$library"
    cp -R -- "$source_dir/$library/." "$public/$library/"
    count=$(find "$source_dir/$library" -type f | wc -l)
    echo "Factory ${library,,}: $count files -> $public/$library"
done
