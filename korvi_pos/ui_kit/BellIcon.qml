import QtQuick

// A bell drawn in the given colour (the bundled fonts have no bell sign).
Canvas {
    id: icon
    property color color: "black"
    property bool ringing: false
    width: 18; height: 18
    onColorChanged: requestPaint()
    onRingingChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d");
        const w = width, h = height;
        ctx.reset();
        ctx.fillStyle = icon.color;
        ctx.beginPath();
        ctx.moveTo(w * 0.5, h * 0.08);
        ctx.bezierCurveTo(w * 0.2, h * 0.12, w * 0.22, h * 0.45, w * 0.2, h * 0.62);
        ctx.lineTo(w * 0.1, h * 0.76);
        ctx.lineTo(w * 0.9, h * 0.76);
        ctx.lineTo(w * 0.8, h * 0.62);
        ctx.bezierCurveTo(w * 0.78, h * 0.45, w * 0.8, h * 0.12, w * 0.5, h * 0.08);
        ctx.fill();
        ctx.beginPath();
        ctx.arc(w * 0.5, h * 0.84, w * 0.1, 0, Math.PI * 2);
        ctx.fill();
        if (ringing) {
            ctx.strokeStyle = icon.color;
            ctx.lineWidth = 1.2;
            ctx.beginPath(); ctx.arc(w * 0.5, h * 0.4, w * 0.48, Math.PI * 1.15, Math.PI * 1.35); ctx.stroke();
            ctx.beginPath(); ctx.arc(w * 0.5, h * 0.4, w * 0.48, Math.PI * 1.65, Math.PI * 1.85); ctx.stroke();
        }
    }
}
