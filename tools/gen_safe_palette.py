"""Searches a palette of N tile colours (default 15) whose every two colours stay far apart
(CIE76 in CIELAB) with normal sight and through protanopia, deuteranopia and tritanopia as
simulated by Machado, Oliveira and Fernandes (2009) on linear RGB, each keeping a 4.5:1 contrast
with the darker or the white tile number. Prints N, the smallest distance found and the colours.
Usage: tools/gen_safe_palette.py [N] [SEED]"""
import random, math, sys
M = {
 'protan': [[0.152286,1.052583,-0.204868],[0.114503,0.786281,0.099216],[-0.003882,-0.048116,1.051998]],
 'deutan': [[0.367322,0.860646,-0.227968],[0.280085,0.672501,0.047413],[-0.011820,0.042940,0.968881]],
 'tritan': [[1.255528,-0.076749,-0.178779],[-0.078411,0.930809,0.147602],[0.004733,0.691367,0.303900]],
}
def lin(c): return c/12.92 if c<=0.04045 else ((c+0.055)/1.055)**2.4
def lab_of_lin(r,g,b):
    X=0.4124564*r+0.3575761*g+0.1804375*b; Y=0.2126729*r+0.7151522*g+0.0721750*b; Z=0.0193339*r+0.1191920*g+0.9503041*b
    Xn,Yn,Zn=0.95047,1.0,1.08883
    def f(t): return t**(1/3) if t>216/24389 else (24389/27*t+16)/116
    fx,fy,fz=f(X/Xn),f(Y/Yn),f(Z/Zn)
    return (116*fy-16, 500*(fx-fy), 200*(fy-fz))
def views(rgb):
    l=[lin(v/255) for v in rgb]
    out=[lab_of_lin(*l)]
    for m in M.values():
        s=[min(1,max(0,sum(m[i][j]*l[j] for j in range(3)))) for i in range(3)]
        out.append(lab_of_lin(*s))
    return out
def lum(rgb):
    l=[lin(v/255) for v in rgb]; return 0.2126*l[0]+0.7152*l[1]+0.0722*l[2]
def contrast(a,b):
    la,lb=lum(a),lum(b); return (max(la,lb)+0.05)/(min(la,lb)+0.05)
DARK=(28,20,26); WHITE=(255,255,255)
def cok(rgb): return max(contrast(rgb,DARK),contrast(rgb,WHITE))>=4.7
def d(a,b): return math.dist(a,b)
N=int(sys.argv[1]) if len(sys.argv)>1 else 15
random.seed(int(sys.argv[2]) if len(sys.argv)>2 else 1)
def score(P,V):
    m=1e9
    for i in range(N):
        for j in range(i+1,N):
            for k in range(4):
                m=min(m,d(V[i][k],V[j][k]))
    return m
def rnd():
    while True:
        c=tuple(random.randrange(256) for _ in range(3))
        if cok(c): return c
P=[rnd() for _ in range(N)]; V=[views(c) for c in P]
best=score(P,V); T=5.0
for it in range(60000):
    i=random.randrange(N); old=P[i]; oldv=V[i]
    step=max(2,int(60*T/5))
    c=tuple(min(255,max(0,v+random.randint(-step,step))) for v in old)
    if random.random()<0.05: c=rnd()
    if not cok(c): continue
    P[i]=c; V[i]=views(c)
    s=score(P,V)
    if s>=best or random.random()<math.exp((s-best)/max(T,1e-3)):
        best=s
    else:
        P[i]=old; V[i]=oldv
    T*=0.99993
print(N, round(score(P,V),2), P)
