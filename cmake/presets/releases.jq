# The configure presets that make the release, of the presets files given as
# inputs: those whose tests are the packages' own (test-package's).
def releases: [inputs.testPresets[]? | select([.inherits] | flatten | index("test-package")).configurePreset];
