# Sourced by the build scripts and by the checks before they move HOME: every build uses this
# machine's own compiler cache, so a fresh clone, or a check whose HOME is a scratch folder,
# reuses what earlier builds compiled instead of starting from an empty cache.
if command -v ccache >/dev/null; then
    # Entries name paths relative to the checkout, so a clone at another path hits them too
    # (the sanitizer builds map their debug paths the same way).
    export CCACHE_BASEDIR="$PWD"

    # Resolved while HOME is still the real one, and kept when a check moves it. Naming the cache
    # folder would make ccache read its settings from there: keep the user's settings file, if any.
    if [ -z "${CCACHE_CONFIGPATH:-}" ] && [ -z "${CCACHE_DIR:-}" ]; then
        config_path="$(ccache --show-stats --verbose | sed -n 's/^Config file: *//p')"
        [ ! -f "$config_path" ] || export CCACHE_CONFIGPATH="$config_path"
        unset config_path
    fi
    export CCACHE_DIR="${CCACHE_DIR:-$(ccache --get-config cache_dir)}"
fi
