// The pixels of a screenshot, as the browsers write them: an 8-bit RGB or
// RGBA PNG, not interlaced. {width, height, at(x, y) -> [r, g, b]}.
import zlib from "node:zlib";

export function decodePng(buffer) {
    let offset = 8;
    let width = 0, height = 0, channels = 0;
    const data = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString("latin1", offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, interlace] = [body[8], body[9], body[12]];
            channels = {2: 3, 6: 4}[colour];
            if (depth !== 8 || !channels || interlace)
                throw new Error(`a PNG this reader cannot read: depth ${depth}, colour type ${colour}`);
        } else if (type === "IDAT") {
            data.push(body);
        }
        offset += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? pixels[y * stride + i - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const corner = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
            let value;
            switch (filter) {
            case 0: value = line[i]; break;
            case 1: value = line[i] + left; break;
            case 2: value = line[i] + up; break;
            case 3: value = line[i] + ((left + up) >> 1); break;
            case 4: {
                const p = left + up - corner;
                const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
                value = line[i] + (pa <= pb && pa <= pc ? left : pb <= pc ? up : corner);
                break;
            }
            default: throw new Error(`PNG filter ${filter}`);
            }
            pixels[y * stride + i] = value & 0xff;
        }
    }
    return {
        width, height,
        at: (x, y) => [...pixels.subarray((y * width + x) * channels, (y * width + x) * channels + 3)],
    };
}
