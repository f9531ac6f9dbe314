import QtQuick
import QtQuick.Controls
import "../ui_kit"
import "../../korvi_shared/views"

// The root view: one StackView of named routes starting on the start page, replaced by the
// lasting start-up error page when the start failed; start-up warnings, the message bar and the
// alert cards above everything.
Item {
    id: root
    anchors.fill: parent
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        objectName: "rootStack"
        focus: true  // the current page takes the keys: the start screens are driven by keyboard
        anchors.fill: parent
        visible: !startupError.active
        initialItem: "StartPage.qml"
    }

    // The language each page of the stack was built in. A page reads many of its words once, from
    // its state, when it is made: after a language change the shown page is made again, and a page
    // beneath when it comes back into view. The start-up screens follow the language themselves.
    // (Set, never bound: a binding would follow the language and forget the stack.)
    property var pageLocales: []
    function renewIfStale() {
        const route = router.currentRoute;
        const last = pageLocales.length - 1;
        if (pageLocales[last] === Lang.locale || route === "" || router.isStartUpRoute(route)) return;
        stack.replace(stack.currentItem, router.pageFor(route), {}, StackView.Immediate);
        pageLocales = pageLocales.slice(0, last).concat([Lang.locale]);
    }

    Connections {
        target: router
        function onNavigate(page, replacing) {
            if (page.toString() === "") {
                stack.pop()
                if (root.pageLocales.length > 1) root.pageLocales = root.pageLocales.slice(0, -1)
                root.renewIfStale()
            } else if (replacing) {
                stack.replace(null, page)
                root.pageLocales = [Lang.locale]
            } else {
                stack.push(page)
                root.pageLocales = root.pageLocales.concat([Lang.locale])
            }
        }
    }
    Connections {
        target: Lang
        function onLocaleChanged() { root.renewIfStale() }
    }

    // The start page holds the window until the start route (the splash) takes its place; without
    // the central state (a failed start) it stays.
    Component.onCompleted: {
        pageLocales = [Lang.locale];
        if (router && !startupError.active && typeof appProvider !== "undefined" && appProvider)
            router.replace(appShell.startRoute)
    }

    StartupErrorPage {
        anchors.fill: parent
        visible: startupError.active
        step: startupError.step
        message: startupError.message
        logFile: startupError.logFile
        onQuitRequested: startupError.quit()
    }

    StartupWarningBar {
        warnings: startupError.warnings
    }

    ResizeBorder {}

    MessageBarHost {
        bar: messageBar
    }

    SnackbarHost {
        model: snackbarModel
    }
}
