# The configure presets that make the release, read from the presets
# files given as inputs: those whose tests are the packages' own
# (test-package's). packaging/gather.sh and .ci/run include this.
def releases: [inputs.testPresets[]? | select([.inherits] | flatten | index("test-package")).configurePreset];
