.pragma library
// Glyphs of the icon font (Font Awesome 4, family "FontAwesome").

var family = "FontAwesome"
var bars = "\uf0c9"
var folderOpen = "\uf07c"
var filesO = "\uf0c5"
var film = "\uf008"
var book = "\uf02d"
var cog = "\uf013"
var plus = "\uf067"
var times = "\uf00d"
var pencil = "\uf040"
var thLarge = "\uf009"
var arrows = "\uf047"
var infoCircle = "\uf05a"
var camera = "\uf030"
var check = "\uf00c"
var signIn = "\uf090"
var compress = "\uf066"
var arrowLeft = "\uf060"
var arrowRight = "\uf061"
var arrowUp = "\uf062"
var arrowDown = "\uf063"
var chevronUp = "\uf077"
var chevronDown = "\uf078"
var chevronLeft = "\uf053"
var chevronRight = "\uf054"
var exclamation = "\uf071"
var folder = "\uf07b"
var save = "\uf0c7"
var signOut = "\uf08b"
var cloud = "\uf0c2"
var wrench = "\uf0ad"
var textHeight = "\uf034"
var checkSquare = "\uf14a"
var caretDown = "\uf0d7"

// One glyph per module kind (ModuleKind numbers 0..8).
var moduleKindGlyphs = ["\uf128", "\uf03e", "\uf03a", "\uf0ce", "\uf201", "\uf1fe", "\uf05a", "\uf192", "\uf1ec"]

function moduleKind(kind) {
    return kind >= 0 && kind < moduleKindGlyphs.length ? moduleKindGlyphs[kind] : moduleKindGlyphs[0]
}
