pragma Singleton
import QtQml

// The icons the interface draws, as characters of the Material Icons font.
QtObject {
    readonly property string home: "\ue88a"
    readonly property string liveTv: "\ue639"
    readonly property string movie: "\ue02c"
    readonly property string videoLibrary: "\ue04a"
    readonly property string favorite: "\ue87d"
    readonly property string favoriteBorder: "\ue87e"
    readonly property string calendarToday: "\ue935"
    readonly property string playlistPlay: "\ue05f"
    readonly property string palette: "\ue40a"
    readonly property string refresh: "\ue5d5"
    readonly property string lightMode: "\ue518"
    readonly property string darkMode: "\ue51c"
    readonly property string menu: "\ue5d2"
    readonly property string star: "\ue838"
    readonly property string addPhoto: "\ue43e"
    readonly property string desktop: "\ue30c"
    readonly property string checkCircle: "\ue86c"
    readonly property string circle: "\ue836"
    readonly property string brokenImage: "\ue3ad"
    readonly property string search: "\ue8b6"
    readonly property string close: "\ue5cd"
    readonly property string check: "\ue5ca"
    readonly property string expandMore: "\ue5cf"
    readonly property string arrowBack: "\ue5c4"
    readonly property string chevronLeft: "\ue5cb"
    readonly property string chevronRight: "\ue5cc"
    readonly property string skipPrevious: "\ue045"
    readonly property string skipNext: "\ue044"
    readonly property string play: "\ue037"
    readonly property string pause: "\ue034"
    readonly property string audioTrack: "\ue3a1"
    readonly property string closedCaption: "\ue01c"
    readonly property string fullscreen: "\ue5d0"
    readonly property string fullscreenExit: "\ue5d1"
    readonly property string volumeUp: "\ue050"
    readonly property string volumeOff: "\ue04f"
    readonly property string noConnection: "\ue648"
    readonly property string gridView: "\ue9b0"
    readonly property string viewList: "\ue8ef"
    readonly property string playCircle: "\ue038"
    readonly property string replay: "\ue042"
    readonly property string add: "\ue145"
    readonly property string tv: "\ue333"

    // The section icons of the home screen, by section index.
    readonly property var sections: [home, liveTv, movie, videoLibrary, favoriteBorder,
        calendarToday, playlistPlay, palette]
}
