// The program's runtime, as emscripten's glue (keldora.js) reads it: when it
// may start, and what the page does once the program runs. Outside the
// desktop's scope, since the glue looks for a global Module.

// The program's runtime starts once the main window's faces are loaded, so
// that every text is laid out in its own face from the first paint. The
// About window's face follows once the program runs; the page counts as
// ready when that is in too.
var Module = {
    preRun: [() => {
        Module.addRunDependency("faces");
        Promise.all([
            document.fonts.load('11px "Keldora Sans"'),
            document.fonts.load('bold 11px "Keldora Sans"'),
        ]).finally(() => Module.removeRunDependency("faces"));
    }],
    onRuntimeInitialized: () => KeldoraDesktop.start(Module),
    onAbort: () => KeldoraDesktop.stopped(),
    postRun: [() => {
        document.fonts.load('bold 12px "Keldora Wide"').finally(() => {
            document.documentElement.dataset.ready = "true";
            performance.mark("keldora-ready");
        });
        // Served from a web server, the page keeps its files for working
        // offline, once it is ready.
        if ("serviceWorker" in navigator && location.protocol.startsWith("http"))
            navigator.serviceWorker.register("offline.js").catch(() => {});
    }],
};
