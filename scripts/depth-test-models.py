#!/usr/bin/python3
"""Writes the tiny depth networks the depth tests load (tests/data/depth/).

The good model's depth is twice the first input plane (a 1 x 1 convolution),
so a picture's red channel paints the depth a test needs. Its numbers are
half precision in every form the loader widens: an initializer in raw bytes,
one as a 32-bit integer list, a Cast pair through FLOAT16 and a FLOAT16
Constant. The input is [1, 3, N, N] with N left open.

Beside it: a model whose output is not N x N, one with an operator the
runtime refuses, one that only fits a 266-pixel input, and one whose raw
half data is one byte short. models.txt lists each file's size and SHA-256.
"""
import hashlib
import os
import sys

import struct
import onnx
from onnx import TensorProto, helper

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "depth")


def halves(values):
    return struct.pack("<%de" % len(values), *values)


def half_bits(value):
    return struct.unpack("<H", struct.pack("<e", value))[0]


def image_input():
    return helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, "N", "N"])


def depth_output(shape):
    return helper.make_tensor_value_info("depth", TensorProto.FLOAT, shape)


def head(extra_nodes, extra_inits, last):
    """Conv(R plane) -> Cast f16 -> Cast f32 -> Mul by the f16 constant 2."""
    weight = helper.make_tensor("weight", TensorProto.FLOAT16, [1, 3, 1, 1], halves([1.0, 0.0, 0.0]), raw=True)
    bias = TensorProto(name="bias", data_type=TensorProto.FLOAT16, dims=[1])
    bias.int32_data.extend([half_bits(0.0)])
    two = helper.make_tensor("two", TensorProto.FLOAT16, [], halves([2.0]), raw=True)
    nodes = [
        helper.make_node("Conv", ["image", "weight", "bias"], ["plane"], kernel_shape=[1, 1]),
        helper.make_node("Cast", ["plane"], ["plane16"], to=TensorProto.FLOAT16),
        helper.make_node("Cast", ["plane16"], ["plane32"], to=TensorProto.FLOAT),
        helper.make_node("Constant", [], ["scale16"], value=two),
        helper.make_node("Cast", ["scale16"], ["scale"], to=TensorProto.FLOAT),
        helper.make_node("Mul", ["plane32", "scale"], [last]),
    ]
    return nodes + extra_nodes, [weight, bias] + extra_inits


def model(nodes, inits, out_shape):
    g = helper.make_graph(nodes, "depth", [image_input()], [depth_output(out_shape)], inits)
    m = helper.make_model(g, opset_imports=[helper.make_opsetid("", 13)], producer_name="morvek-tests")
    m.ir_version = 8
    return m


def build():
    good_nodes, good_inits = head([], [], "depth")
    yield "good.onnx", model(good_nodes, good_inits, [1, 1, "N", "N"])

    n, i = head([helper.make_node("MaxPool", ["scaled"], ["depth"], kernel_shape=[2, 2], strides=[2, 2])], [], "scaled")
    yield "wrong-size.onnx", model(n, i, [1, 1, "M", "M"])

    n, i = head([helper.make_node("Det", ["scaled"], ["depth"])], [], "scaled")
    yield "refused.onnx", model(n, i, [1])

    shape = helper.make_tensor("shape", TensorProto.INT64, [4], [1, 1, 266, 266])
    n, i = head([helper.make_node("Reshape", ["scaled", "shape"], ["depth"])], [shape], "scaled")
    yield "only-266.onnx", model(n, i, [1, 1, 266, 266])

    n, i = head([], [], "depth")
    i[0].raw_data = i[0].raw_data[:-1]
    yield "odd-raw.onnx", model(n, i, [1, 1, "N", "N"])


def main():
    os.makedirs(OUT, exist_ok=True)
    lines = []
    for name, m in build():
        data = m.SerializeToString()
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        lines.append(f"{name} {len(data)} {hashlib.sha256(data).hexdigest()}\n")
    with open(os.path.join(OUT, "models.txt"), "w") as f:
        f.writelines(lines)
    sys.stdout.writelines(lines)


if __name__ == "__main__":
    main()
